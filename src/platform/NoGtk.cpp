#include "FrameClock.h"
#include "PlatformWindow.h"

namespace brivon {

// A toolkit without a frame clock: transmissions keep the steady clock's
// deadlines.
std::unique_ptr<FrameClock> MakeFrameClock(wxWindow&) { return nullptr; }

// Only GTK lays windows out from such notices.
void DropConfigureNoticesUntilMapped(wxWindow&) {}

}  // namespace brivon
