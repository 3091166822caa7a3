#pragma once

#include "Signal.h"

namespace brivon {

// What the Start/Stop button offers.
enum class ButtonLabel { Start, Stop };

// The programming dialog's controls as its transmission worker sees them.
// Every operation runs on the GUI thread, which owns the windows: the worker
// calls them only inside a change posted through its GuiQueue.
class TransmissionView {
public:
    virtual ~TransmissionView() = default;

    virtual void ShowStatus(const TransmissionStatus& status) = 0;
    virtual void SetProgress(int value) = 0;
    virtual void SetButtonLabel(ButtonLabel label) = 0;
    // Inverts the panel's layout; returns once the new layout is on the
    // screen, since the pause that follows carries the data.
    virtual void FlipPanel() = 0;
    // Back to the first layout (dark left), on the screen on return.
    virtual void ResetPanel() = 0;
};

}  // namespace brivon
