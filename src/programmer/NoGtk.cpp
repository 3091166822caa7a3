#include "FrameClock.h"
#include "PlatformWindow.h"
#include "WindowSight.h"

namespace brivon {

// A toolkit without a frame clock: transmissions keep the steady clock's
// deadlines.
std::unique_ptr<FrameClock> MakeFrameClock(wxWindow&) { return nullptr; }

// Only GTK lays windows out from such notices.
void DropConfigureNoticesUntilMapped(wxWindow&) {}
void OnDestroyedElsewhere(wxWindow&, std::function<void()>) {}
void IgnoringWindowErrors(const std::function<void()>& requests) { requests(); }

// What wx itself tells (the window's place and whether it is minimised) is
// all that is known.
std::unique_ptr<WindowSight> MakeWindowSight(wxWindow&) { return nullptr; }

}  // namespace brivon
