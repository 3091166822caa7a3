#pragma once

// The programming dialog's texts. The worker is plain C++ and reports only
// kinds of status; the dialog words them with these and looks them up where
// it shows them. N_ marks a text for the translation template and leaves it
// unchanged.
#ifndef N_
#define N_(text) (text)
#endif

namespace brivon {

inline constexpr const char* kProgrammerTitle = N_("Brivon - Screen Programmer");
inline constexpr const char* kReadyStatus = N_("Ready to program");
inline constexpr const char* kStoppedStatus = N_("Programming...Stopped");
inline constexpr const char* kDoneStatus = N_("Programming...Done");
inline constexpr const char* kStartLabel = N_("Start");
inline constexpr const char* kStopLabel = N_("Stop");
inline constexpr const char* kExitLabel = N_("Exit");

// The statuses of a transmission under way: the countdown ("Starting in..."
// followed by the seconds left) and the bytes being sent, from the first
// byte on.
inline constexpr const char* kCountdownStatus = N_("Starting in...");
inline constexpr const char* kProgrammingStatus = N_("Programming...");

}  // namespace brivon
