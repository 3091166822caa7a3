#include "PlatformWindow.h"

namespace brivon {

// Only GTK lays windows out from such notices.
void DropConfigureNoticesUntilMapped(wxWindow&) {}
void OnDestroyedElsewhere(wxWindow&, std::function<void()>) {}
void IgnoringWindowErrors(const std::function<void()>& requests) { requests(); }

}  // namespace brivon
