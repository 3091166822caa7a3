#include "PlatformWindow.h"

namespace brivon {

// Only GTK lays windows out from such notices.
void DropConfigureNoticesUntilMapped(wxWindow&) {}

}  // namespace brivon
