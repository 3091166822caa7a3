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
inline constexpr const char* kFailedStatus = N_("Programming...Failed");
inline constexpr const char* kStartLabel = N_("Start");
inline constexpr const char* kStopLabel = N_("Stop");
inline constexpr const char* kExitLabel = N_("Exit");

// The statuses of a transmission under way: the countdown ("Starting in..."
// followed by the seconds left) and the bytes being sent, from the first
// byte on.
inline constexpr const char* kCountdownStatus = N_("Starting in...");
inline constexpr const char* kProgrammingStatus = N_("Programming...");

// Under the status once an interval of the transmission may have been
// misread: how long the screen was held up, the byte (from 1) and the
// program's length in bytes.
inline constexpr const char* kFailureSentence =
    N_("The screen was held up for %d ms at byte %d of %d, so the device cannot have read this program. "
       "Close busy programs and press Start to send it again.");
// Under the status before Start on a display refreshing too slowly: its
// refresh rate in whole hertz.
inline constexpr const char* kSlowDisplaySentence =
    N_("This display refreshes only %d times a second, too slowly for the device to read every bit: "
       "set it to 60 Hz (30 Hz at least) before you press Start.");

}  // namespace brivon
