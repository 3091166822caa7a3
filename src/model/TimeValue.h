#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "Outcome.h"

namespace brivon {

// Milliseconds per time step. Every time built from a number or parsed from
// text is rounded down to a multiple of it. It is 1 until the program sets
// kSecondStepMs at start-up; the compiler and the file reader divide by it.
std::uint32_t TimeStep();
void SetTimeStep(std::uint32_t millisecondsPerStep);

// The step of the editor and the tool: whole seconds, as the device counts.
inline constexpr std::uint32_t kSecondStepMs = 1000;

// A time within the cycle: milliseconds (authoritative) and its text form.
struct TimeValue {
    std::uint32_t ms = 0;
    std::string text = "00:00:00";

    TimeValue() = default;
    // Rounds down to the time step, then formats.
    explicit TimeValue(std::uint32_t milliseconds);

    // Times compare by their milliseconds alone.
    friend bool operator==(const TimeValue& a, const TimeValue& b) { return a.ms == b.ms; }
    friend std::strong_ordering operator<=>(const TimeValue& a, const TimeValue& b) { return a.ms <=> b.ms; }
};

// Rebuilds value.text from value.ms.
void FormatTime(TimeValue& value);
std::string FormatMilliseconds(std::uint32_t ms);

// Parses what a user typed (four forms, tried in order): the time, rounded
// down to the time step with its text normalised, or why the text is none.
// Values outside 0 to 4,294,967,295 ms and non-finite numbers are invalid.
Outcome<TimeValue> ParseTime(std::string_view input);

}  // namespace brivon
