#include "DesktopHolds.h"

namespace brivon {

// Without GIO the program does not reach the desktop's message bus: the X
// server's saver is still suspended, the session's idle timer runs on.
SendingHolds::Ways MakeSessionIdleHolds(const std::string&, const std::string&) { return {}; }

NiceLevelService RealtimeKitNiceLevel() { return {}; }

}  // namespace brivon
