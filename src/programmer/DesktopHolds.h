#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "SendingHolds.h"
#include "ThreadPriority.h"

namespace brivon {

// The needs of MakeSendingHolds, as SendingHolds numbers them.
enum SendingNeed : std::size_t { kScreenSaverNeed, kSessionIdleNeed, kPriorityNeed };

// Everything the program asks of the desktop while it sends: the X server's
// screen saver and display power management suspended, the desktop
// session's idle blanking inhibited, and a higher priority for the given
// threads.
std::unique_ptr<SendingHolds> MakeSendingHolds(SendingThreads threads);

// The platform's pieces of it; each is empty where this build or this
// system lacks it.

// The X server's saver and power management suspended for as long as the
// connection to display (an X11 Display) stays open.
std::unique_ptr<DesktopHold> MakeX11SaverSuspend(void* display);

// The desktop session's idle inhibition over its message bus, in the order
// to try them: the desktop portal, then the older screen saver service.
// Each hold lives on a connection of its own that ends with the holds or
// with the process.
SendingHolds::Ways MakeSessionIdleHolds(const std::string& application, const std::string& reason);

// A thread's nice level set by the system's real-time service.
NiceLevelService RealtimeKitNiceLevel();

}  // namespace brivon
