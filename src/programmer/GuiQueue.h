#pragma once

#include <functional>

#include "FramePacer.h"

namespace brivon {

// The transmission worker's road to the GUI thread, which owns the windows.
class GuiQueue {
public:
    virtual ~GuiQueue() = default;

    // Carries change to the GUI thread and runs it there later, after every
    // change posted before it. Never blocks and never runs change at once
    // (the worker posts with a lock held that the change takes). Once the
    // dialog has begun to close, no posted change runs any more.
    virtual void Post(std::function<void()> change) = 0;

    // Whether a transmission starting now follows the display's frames:
    // then its changes posted with PostPaced run in the frames the pacer
    // chooses for them, and the worker hands each change over as soon as the
    // previous one ran instead of pausing until its instant. Asked once per
    // transmission, at its Start, on the GUI thread; the answer goes with
    // each of its changes, so that the late changes of a transmission just
    // stopped keep its schedule.
    virtual bool PacesByFrames() const { return false; }

    // Like Post; byFrames (what PacesByFrames said at the transmission's
    // Start), the change runs in the display frame that the pacer chooses
    // for when.
    virtual void PostPaced(const FramePacer::Change& when, bool byFrames, std::function<void()> change) {
        static_cast<void>(when);
        static_cast<void>(byFrames);
        Post(std::move(change));
    }
};

}  // namespace brivon
