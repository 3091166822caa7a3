#include "WindowSight.h"

namespace brivon {

// What wx itself tells (the window's place and whether it is minimised) is
// all that is known.
std::unique_ptr<WindowSight> MakeWindowSight(wxWindow&) { return nullptr; }

}  // namespace brivon
