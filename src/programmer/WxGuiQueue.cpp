#include "WxGuiQueue.h"

#include <chrono>
#include <utility>

#include "PlatformDisplay.h"

namespace brivon {

namespace {

// A frame clock silent for this long has stopped: its window is hidden or
// the compositor no longer draws it.
constexpr int kFramesMissingMs = 100;
// The toolkit remembers the timings of the last 16 frames; a compositor
// reports a presentation within a few.
constexpr std::int64_t kPresentationWaitFrames = 8;

double SteadyNowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

WxGuiQueue::WxGuiQueue(wxEvtHandler& target, std::unique_ptr<FrameClock> frames)
    : window(target), frameClock(std::move(frames)), open(std::make_shared<const bool>(true)), openRef(open) {
    // Without an owner the timer tells itself.
    framesMissing.Bind(wxEVT_TIMER, &WxGuiQueue::OnFramesMissing, this);
}

WxGuiQueue::~WxGuiQueue() { Close(); }

void WxGuiQueue::Close() {
    open.reset();
    framesMissing.Stop();
    if (frameClock) frameClock->Stop();
    paced.Clear();
    verdictChanged = nullptr;
}

bool WxGuiQueue::UsePacing(bool wanted) {
    pacing = wanted && frameClock && frameClock->Available();
    return pacing;
}

void WxGuiQueue::ExpectTransmission(std::size_t byteCount) {
    expectedBytes = byteCount;
    recording = false;
}

std::optional<double> WxGuiQueue::RefreshPeriodMs() const {
    return frameClock ? frameClock->RefreshPeriodMs() : std::nullopt;
}

void WxGuiQueue::Post(std::function<void()> change) {
    // The toolkit drops calls queued to a destroyed window, but the check
    // here does not depend on that: a change runs only while the queue is
    // open, and Close runs on the same (GUI) thread as the changes.
    window.CallAfter([this, isOpen = openRef, change = std::move(change)]() mutable {
        if (isOpen.lock()) Enqueue(std::nullopt, std::move(change));
    });
}

void WxGuiQueue::PostPaced(const FramePacer::Change& when, std::function<void()> change) {
    const bool byFrames = pacing;
    auto noted = [this, when, byFrames, change = std::move(change)] {
        change();
        NoteChange(when, byFrames);
    };
    if (!byFrames) {
        Post(std::move(noted));
        return;
    }
    window.CallAfter([this, isOpen = openRef, when, noted = std::move(noted)]() mutable {
        if (isOpen.lock()) Enqueue(when, std::move(noted));
    });
}

void WxGuiQueue::Enqueue(std::optional<FramePacer::Change> when, std::function<void()> change) {
    if (!when && paced.Empty()) {
        change();
        return;
    }
    paced.Add(when, std::move(change));
    if (!frameClock) return;
    frameClock->Start([this](const DisplayFrame& frame) { OnFrame(frame); }, [this] { OnPainted(); });
    if (!framesMissing.IsRunning()) framesMissing.Start(kFramesMissingMs);
}

void WxGuiQueue::NoteChange(const FramePacer::Change& when, bool byFrames) {
    if (when.startsTransmission) {
        verdict.Begin(expectedBytes);
        recording = true;
        presentationsReported = false;
    }
    if (!when.flips || !recording) return;
    FlipTiming flip;
    flip.nominalMs = when.nominalMs;
    if (byFrames && currentFrame.counter >= 0) {
        // Drawn in this frame's paint phase; OnPainted notes when.
        flip.drawnMs = currentFrame.timeMs;
        flip.frameTimeMs = currentFrame.timeMs;
        flip.framePeriodMs = currentFrame.periodMs;
        flip.frameCounter = currentFrame.counter;
        verdict.AddFlip(flip);
        return;
    }
    // On the screen already (a frame the clock never announced draws it at
    // once too): nothing more will be known of it.
    flip.drawnMs = SteadyNowMs();
    if (SyncDisplay()) flip.confirmedMs = SteadyNowMs();
    verdict.AddFlip(flip);
    Settle(verdict.Flips().size());
}

void WxGuiQueue::OnFrame(const DisplayFrame& frame) {
    lastFrame = frame;
    currentFrame = frame;
    paced.RunDue(frame);
    // The clock keeps running a few frames after the last change, until the
    // compositor has reported when the last flips were shown.
    if (!NotePresentations(frame) && paced.Empty()) {
        frameClock->Stop();
        framesMissing.Stop();
    }
}

void WxGuiQueue::OnPainted() {
    const std::vector<FlipTiming>& flips = verdict.Flips();
    if (flips.empty() || flips.back().frameCounter != currentFrame.counter || flips.back().confirmedMs) return;
    const double drawnMs = SteadyNowMs();
    const bool confirmed = SyncDisplay();
    const double confirmedMs = SteadyNowMs();
    for (std::size_t i = flips.size(); i-- > verdict.Settled() && flips[i].frameCounter == currentFrame.counter;) {
        FlipTiming& flip = verdict.Flip(i);
        flip.drawnMs = drawnMs;
        if (confirmed) flip.confirmedMs = confirmedMs;
    }
}

bool WxGuiQueue::NotePresentations(const DisplayFrame& frame) {
    std::size_t settled = verdict.Settled();
    const std::size_t count = verdict.Flips().size();
    while (settled < count) {
        FlipTiming& flip = verdict.Flip(settled);
        const FrameClock::Presentation presentation = frameClock->PresentationOf(flip.frameCounter);
        if (presentation.presentedMs) {
            flip.presentedMs = presentation.presentedMs;
            presentationsReported = true;
        } else if (presentation.final && presentationsReported) {
            NoteHidden(HidingCause::NotShown);
        }
        const bool waitedOut = frame.counter - flip.frameCounter >= kPresentationWaitFrames;
        if (!presentation.final && !waitedOut) break;
        ++settled;
    }
    Settle(settled);
    return settled < count;
}

void WxGuiQueue::NoteHidden(HidingCause cause) {
    if (!recording || !verdict.NoteHidden(cause)) return;
    if (verdictChanged) verdictChanged();
}

void WxGuiQueue::Settle(std::size_t count) {
    if (count <= verdict.Settled() || verdict.AtRisk()) return;
    verdict.Settle(count);
    if (verdictChanged) verdictChanged();
}

void WxGuiQueue::OnFramesMissing(wxTimerEvent&) {
    const double now = SteadyNowMs();
    if (now - lastFrame.timeMs < kFramesMissingMs) return;
    if (paced.Empty()) {
        // No frames, no reports: what is known of the flips is all there
        // will be.
        framesMissing.Stop();
        frameClock->Stop();
        Settle(verdict.Flips().size());
        return;
    }
    // As if a frame were drawn now: no change waits for frames that never
    // come. Frame times are on the steady clock too.
    const double period = lastFrame.periodMs > 0 ? lastFrame.periodMs : 1000.0 / 60;
    currentFrame = {now, period, -1};
    paced.RunDue(currentFrame);
}

}  // namespace brivon
