#pragma once

#include <functional>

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
};

}  // namespace brivon
