#pragma once

// The programming dialog's own texts (the countdown and "Programming..."
// come with the signal steps). The worker is plain C++ and hands texts over
// as they are; the dialog looks them up where it shows them. N_ marks a text
// for the translation template and leaves it unchanged.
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

// The signal steps' status texts, written by the model: the countdown
// ("Starting in..." and the seconds left) and the start of the bytes. Listed
// here for the translation template.
inline constexpr const char* kCountdownStatus = N_("Starting in...");
inline constexpr const char* kProgrammingStatus = N_("Programming...");

}  // namespace brivon
