#include "WxGuiQueue.h"

#include <chrono>
#include <utility>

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
}

bool WxGuiQueue::UsePacing(bool wanted) {
    pacing = wanted && frameClock && frameClock->Available();
    return pacing;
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
    if (!pacing) {
        Post(std::move(change));
        return;
    }
    window.CallAfter([this, isOpen = openRef, when, change = std::move(change)]() mutable {
        if (isOpen.lock()) Enqueue(when, std::move(change));
    });
}

void WxGuiQueue::Enqueue(std::optional<FramePacer::Change> when, std::function<void()> change) {
    if (!when && paced.Empty()) {
        change();
        return;
    }
    paced.Add(when, std::move(change));
    if (!frameClock) return;
    frameClock->Start([this](const DisplayFrame& frame) { OnFrame(frame); });
    if (!framesMissing.IsRunning()) framesMissing.Start(kFramesMissingMs);
}

void WxGuiQueue::OnFrame(const DisplayFrame& frame) {
    lastFrame = frame;
    paced.RunDue(frame);
    // The clock keeps running a few frames after the last change, until the
    // compositor has reported when the last flips were shown.
    if (!NotePresentations(frame) && paced.Empty()) {
        frameClock->Stop();
        framesMissing.Stop();
    }
}

bool WxGuiQueue::NotePresentations(const DisplayFrame& frame) {
    bool awaited = false;
    std::vector<PacedFlip>& flips = paced.Flips();
    for (auto flip = flips.rbegin(); flip != flips.rend() && flip->frameCounter >= 0; ++flip) {
        const std::int64_t age = frame.counter - flip->frameCounter;
        if (age >= kPresentationWaitFrames) break;
        if (!flip->presentedMs) flip->presentedMs = frameClock->PresentationMs(flip->frameCounter);
        awaited = awaited || !flip->presentedMs;
    }
    return awaited;
}

void WxGuiQueue::OnFramesMissing(wxTimerEvent&) {
    if (paced.Empty()) {
        framesMissing.Stop();
        return;
    }
    const double now = SteadyNowMs();
    if (now - lastFrame.timeMs < kFramesMissingMs) return;
    // As if a frame were drawn now: no change waits for frames that never
    // come. Frame times are on the steady clock too.
    const double period = lastFrame.periodMs > 0 ? lastFrame.periodMs : 1000.0 / 60;
    paced.RunDue({now, period, -1});
}

}  // namespace brivon
