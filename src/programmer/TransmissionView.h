#pragma once

#include <functional>
#include <string>

namespace brivon {

// The programming dialog as its transmission worker sees it. The worker
// calls Post; every other operation runs only inside a posted change, on the
// GUI thread, which owns the windows.
class TransmissionView {
public:
    virtual ~TransmissionView() = default;

    // Carries change to the GUI thread and runs it there later, after every
    // change posted before it. Never blocks and never runs change at once
    // (the worker posts with a lock held that the change takes). Once the
    // dialog has begun to close, no posted change runs any more.
    virtual void Post(std::function<void()> change) = 0;

    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetProgress(int value) = 0;
    virtual void SetButtonLabel(const std::string& label) = 0;
    // Inverts the panel's layout; returns once the new layout is on the
    // screen, since the pause that follows carries the data.
    virtual void FlipPanel() = 0;
    // Back to the first layout (dark left), on the screen on return.
    virtual void ResetPanel() = 0;
};

}  // namespace brivon
