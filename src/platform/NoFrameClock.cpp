#include "FrameClock.h"

namespace brivon {

// A toolkit without a frame clock: transmissions keep the steady clock's
// deadlines.
std::unique_ptr<FrameClock> MakeFrameClock(wxWindow&) { return nullptr; }

}  // namespace brivon
