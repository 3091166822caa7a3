#pragma once

#include <wx/translation.h>

// The programming dialog's texts. The worker is plain C++ and reports only
// kinds of status; the dialog words them with these and looks them up where
// it shows them.

namespace brivon {

inline constexpr const char* kProgrammerTitle = wxTRANSLATE("Brivon - Screen Programmer");
inline constexpr const char* kReadyStatus = wxTRANSLATE("Ready to program");
inline constexpr const char* kStoppedStatus = wxTRANSLATE("Programming...Stopped");
inline constexpr const char* kDoneStatus = wxTRANSLATE("Programming...Done");
inline constexpr const char* kFailedStatus = wxTRANSLATE("Programming...Failed");
inline constexpr const char* kStartLabel = wxTRANSLATE("Start");
inline constexpr const char* kStopLabel = wxTRANSLATE("Stop");
inline constexpr const char* kExitLabel = wxTRANSLATE("Exit");

// The statuses of a transmission under way: the countdown ("Starting in..."
// followed by the seconds left) and the bytes being sent, from the first
// byte on.
inline constexpr const char* kCountdownStatus = wxTRANSLATE("Starting in...");
inline constexpr const char* kProgrammingStatus = wxTRANSLATE("Programming...");

// Under the status once an interval of the transmission may have been
// misread: how long the screen was held up, the byte (from 1) and the
// program's length in bytes.
inline constexpr const char* kFailureSentence = wxTRANSLATE(
    "The screen was held up for %d ms at byte %d of %d, so the device cannot have read this program. "
    "Close busy programs and press Start to send it again.");
// Under the status once the screen stopped showing the panel while it sent,
// one for each reason: the byte (from 1) and the program's length in bytes.
inline constexpr const char* kScreenDarkSentence = wxTRANSLATE(
    "The screen went dark at byte %d of %d, so the device cannot have read this program. "
    "Keep the screen on while it sends (a screen saver or power setting turned it off) and press Start to send it "
    "again.");
inline constexpr const char* kWindowHiddenSentence = wxTRANSLATE(
    "The window was minimised or hidden at byte %d of %d, so the device cannot have read this program. "
    "Keep it open on the screen and press Start to send it again.");
inline constexpr const char* kCoveredSentence = wxTRANSLATE(
    "Another window covered the panel at byte %d of %d, so the device cannot have read this program. "
    "Keep other windows and messages off the panel and press Start to send it again.");
inline constexpr const char* kOffScreenSentence = wxTRANSLATE(
    "The panel went partly off the screen at byte %d of %d, so the device cannot have read this program. "
    "Move the window wholly onto the screen and press Start to send it again.");
inline constexpr const char* kNotShownSentence = wxTRANSLATE(
    "The screen did not show the panel at byte %d of %d, so the device cannot have read this program. "
    "Keep the panel in view and press Start to send it again.");
// Under the status before Start on a display refreshing too slowly: its
// refresh rate in whole hertz.
inline constexpr const char* kSlowDisplaySentence = wxTRANSLATE(
    "This display refreshes only %d times a second, too slowly for the device to read every bit: "
    "set it to 60 Hz (30 Hz at least) before you press Start.");
// Under the status until the first Start of a dialog: the panel flashes 10
// to 20 times a second, which can trigger seizures.
inline constexpr const char* kFlashWarning =
    wxTRANSLATE("The panel will flash quickly: anyone who may be sensitive to flashing light should not look at it.");

}  // namespace brivon
