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

    // Whether the queue follows the display's frames: then a change posted
    // with PostPaced runs in the frame the pacer chooses for it, and the
    // worker hands each change over as soon as the previous one ran instead
    // of pausing until its instant. Asked from the worker thread.
    virtual bool PacesByFrames() const { return false; }

    // Like Post; where the queue paces by frames, the change runs in the
    // display frame that the pacer chooses for when.
    virtual void PostPaced(const FramePacer::Change& when, std::function<void()> change) {
        static_cast<void>(when);
        Post(std::move(change));
    }
};

}  // namespace brivon
