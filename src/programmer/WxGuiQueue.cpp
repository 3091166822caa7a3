#include "WxGuiQueue.h"

#include <utility>

namespace brivon {

namespace {

// A frame clock silent for this long has stopped: its window is hidden or
// the compositor no longer draws it.
constexpr int kFramesMissingMs = 100;

}  // namespace

WxGuiQueue::WxGuiQueue(wxEvtHandler& target, FlipRecorder& recorder, std::unique_ptr<FrameClock> frames)
    : window(target),
      flips(recorder),
      frameClock(std::move(frames)),
      open(std::make_shared<const bool>(true)),
      openRef(open) {
    // Without an owner the timer tells itself.
    framesMissing.Bind(wxEVT_TIMER, &WxGuiQueue::OnFramesMissing, this);
}

WxGuiQueue::~WxGuiQueue() { Close(); }

void WxGuiQueue::Close() {
    open.reset();
    framesMissing.Stop();
    if (frameClock) frameClock->Stop();
    paced.Clear();
}

bool WxGuiQueue::UsePacing(bool wanted) {
    pacing = wanted && frameClock && frameClock->Available();
    return pacing;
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

void WxGuiQueue::PostPaced(const FramePacer::Change& when, bool byFrames, std::function<void()> change) {
    auto noted = [this, when, byFrames, change = std::move(change)] {
        change();
        flips.NoteChange(when, byFrames && currentFrame.counter >= 0 ? std::optional(currentFrame) : std::nullopt);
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
    frameClock->Start([this](const DisplayFrame& frame) { OnFrame(frame); },
                      [this] { flips.NotePainted(currentFrame.counter); });
    if (!framesMissing.IsRunning()) framesMissing.Start(kFramesMissingMs);
}

void WxGuiQueue::OnFrame(const DisplayFrame& frame) {
    lastFrame = frame;
    currentFrame = frame;
    paced.RunDue(frame);
    // The clock keeps running a few frames after the last change, until the
    // compositor has reported when the last flips were shown.
    const bool presentationAwaited =
        flips.NotePresentations(frame, [this](std::int64_t counter) { return frameClock->PresentationOf(counter); });
    if (!presentationAwaited && paced.Empty()) {
        frameClock->Stop();
        framesMissing.Stop();
    }
}

void WxGuiQueue::OnFramesMissing(wxTimerEvent&) {
    const double now = SteadyNowMs();
    if (now - lastFrame.timeMs < kFramesMissingMs) return;
    if (paced.Empty()) {
        // No frames, no reports: what is known of the flips is all there
        // will be.
        framesMissing.Stop();
        frameClock->Stop();
        flips.SettleAll();
        return;
    }
    // As if a frame were drawn now: no change waits for frames that never
    // come. Frame times are on the steady clock too.
    const double period = lastFrame.periodMs > 0 ? lastFrame.periodMs : 1000.0 / 60;
    currentFrame = {now, period, -1};
    paced.RunDue(currentFrame);
}

}  // namespace brivon
