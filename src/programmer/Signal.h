#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Outcome.h"

namespace brivon {

// What the programming dialog's status line says, by kind: the dialog words
// and translates it, so no text crosses from the worker to the window.
struct TransmissionStatus {
    enum class Kind { Countdown, Programming, Done, Stopped };

    Kind kind = Kind::Countdown;
    int secondsLeft = 0;  // of the countdown; 0 for the other kinds

    friend bool operator==(const TransmissionStatus&, const TransmissionStatus&) = default;
};

// One step of an optical transmission, as the programming worker plays it:
// before the pause it flips the panel and sets the status and the progress
// gauge (each only when given; the flip first, in one change on the GUI
// thread, so that no other repaint delays it); then it pauses until endsAtMs
// after Start; after the pause it makes the byte's closing flip and, on the
// last byte, ends the transmission.
struct SignalStep {
    int counter = 0;                           // -3..-1 countdown, 0 gap, 1 start pulse, 2..9 data bits
    std::size_t byteIndex = 0;                 // byte being sent (0 during the countdown)
    std::optional<TransmissionStatus> status;  // new status
    std::optional<int> progress;               // new progress gauge value
    bool flipBefore = false;                   // flip the panel before the pause
    std::uint32_t pauseMs = 0;                 // nominal pause length
    std::uint32_t endsAtMs = 0;                // nominal end of the pause, from Start
    bool flipAfter = false;                    // the byte's closing flip, after the pause
    bool done = false;                         // last step: "Programming...Done", button "Start"
};

// Each byte takes ten steps (a gap, a start pulse and eight bits) and ten
// flips: the gap does not flip, the last bit flips once more to close.
inline constexpr int kStepsPerByte = 10;
inline constexpr std::uint32_t kCountdownStepMs = 1000;
inline constexpr std::uint32_t kShortIntervalMs = 50;
inline constexpr std::uint32_t kLongIntervalMs = 100;
inline constexpr std::uint32_t kBitThresholdMs = 75;  // the device reads longer intervals as 1

// The whole transmission of program, in order: three countdown steps, then
// ten steps per byte. An empty program gives only the countdown, its last
// step marked done.
std::vector<SignalStep> BuildSignal(std::span<const std::uint8_t> program);

// Nominal instants of every panel flip, in ms after Start.
std::vector<std::uint32_t> FlipInstants(std::span<const SignalStep> steps);

// Decodes flip instants (ms, any origin) as the device would: per byte a gap,
// a start pulse and eight bits, least significant first, an interval above
// the threshold being a 1. Fails when the flip count is not ten per byte,
// when the instants go backwards or when a start pulse is long.
Outcome<std::vector<std::uint8_t>> DecodeFlips(std::span<const double> flipInstantsMs);

}  // namespace brivon
