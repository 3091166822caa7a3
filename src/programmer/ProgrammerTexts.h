#pragma once

// The programming dialog's own texts (the countdown and "Programming..."
// come with the signal steps).
namespace brivon {

inline constexpr char kProgrammerTitle[] = "Brivon - Screen Programmer";
inline constexpr char kReadyStatus[] = "Ready to program";
inline constexpr char kStoppedStatus[] = "Programming...Stopped";
inline constexpr char kDoneStatus[] = "Programming...Done";
inline constexpr char kStartLabel[] = "Start";
inline constexpr char kStopLabel[] = "Stop";
inline constexpr char kExitLabel[] = "Exit";

}  // namespace brivon
