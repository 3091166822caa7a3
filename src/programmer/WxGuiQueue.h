#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

#include "FlipRecorder.h"
#include "FrameClock.h"
#include "GuiQueue.h"
#include "PacedChanges.h"

namespace brivon {

// Runs the worker's changes through the toolkit's event queue of one window
// on the GUI thread, in order, until Close. With a frame clock and pacing
// switched on, each paced change waits for the display frame its pacer
// chooses and runs at the start of that frame, before it is drawn. It tells
// the flip recorder what ran in which frame and what the display reported.
class WxGuiQueue final : public GuiQueue {
public:
    WxGuiQueue(wxEvtHandler& window, FlipRecorder& recorder, std::unique_ptr<FrameClock> frames = nullptr);
    ~WxGuiQueue() override;

    // From now on no posted change runs: the window is being destroyed.
    // On the GUI thread.
    void Close();

    // Whether the next transmission is paced by frames: only where the
    // frame clock is available now. On the GUI thread, before Start; returns
    // whether pacing is on.
    bool UsePacing(bool wanted);

    // The display's refresh period, where its frame clock reports one.
    std::optional<double> RefreshPeriodMs() const;

    void Post(std::function<void()> change) override;
    bool PacesByFrames() const override { return pacing; }
    void PostPaced(const FramePacer::Change& when, bool byFrames, std::function<void()> change) override;

private:
    // On the GUI thread: queues the change behind any that wait for a frame.
    void Enqueue(std::optional<FramePacer::Change> when, std::function<void()> change);
    void OnFrame(const DisplayFrame& frame);
    // Runs what is due when the frame clock has stopped (a hidden window
    // gets no frames), so that the worker is never left waiting.
    void OnFramesMissing(wxTimerEvent&);

    wxEvtHandler& window;
    FlipRecorder& flips;
    std::unique_ptr<FrameClock> frameClock;
    bool pacing = false;
    PacedChanges paced;
    DisplayFrame lastFrame;     // the frame clock's latest
    DisplayFrame currentFrame;  // whose changes are running
    wxTimer framesMissing;

    // Owned by the GUI thread; the worker copies only the weak reference,
    // which never changes.
    std::shared_ptr<const bool> open;
    const std::weak_ptr<const bool> openRef;
};

}  // namespace brivon
