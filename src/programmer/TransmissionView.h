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
    // Inverts the panel's layout. inFrame (the transmission is paced by
    // frames): drawn in the display frame being prepared; otherwise on the
    // screen on return, since the pause that follows carries the data.
    virtual void FlipPanel(bool inFrame) = 0;
    // Back to the first layout (dark left), drawn like a flip.
    virtual void ResetPanel(bool inFrame) = 0;
};

}  // namespace brivon
