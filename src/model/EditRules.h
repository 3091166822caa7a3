#pragma once

#include <optional>
#include <string_view>

#include "TimeValue.h"

// The decisions behind the three time fields of the main window (cycle, start
// and end of the selected interval): what a typed text means against the
// current times, and what each answer of the conflict query asks for. The
// window shows the dialogs and carries the decisions out.
namespace brivon {

// Result codes of the conflict query, which are also its button identifiers.
namespace QueryResult {
inline constexpr int Restore = 1;
inline constexpr int Edit = 2;
inline constexpr int Overlap = 3;
inline constexpr int Append = 4;
inline constexpr int Truncate = 5;
inline constexpr int ScaleByPercent = 6;
inline constexpr int Cancel = 7;  // also the result of closing the query
}  // namespace QueryResult

// Button sets of the conflict query. Any mode not listed shows Restore/Edit.
namespace QueryMode {
inline constexpr int InvalidTime = 0;  // Restore, Edit
inline constexpr int Overlap = 1;      // Overlap, Cancel
inline constexpr int Lengthen = 2;     // Append, Scale by percent, Cancel
inline constexpr int Shorten = 3;      // Truncate, Scale by percent, Cancel
}  // namespace QueryMode

// A usable cycle length: the text parses and is not zero. An empty text is
// refused without parsing.
std::optional<TimeValue> ParseCycleLength(std::string_view typed);

enum class CycleEdit {
    Invalid,    // empty, unparseable or zero
    Unchanged,  // the current length, however it is written
    Shorten,
    Lengthen,
};

enum class IntervalEdit {
    Invalid,     // empty or unparseable
    Unchanged,   // the current time, however it is written
    OutOfRange,  // would leave 0 < start < end < cycle
    Move,
};

template <typename Kind>
struct EditCheck {
    Kind kind;
    TimeValue time;  // the parsed time; the default zero when Invalid
};

EditCheck<CycleEdit> CheckCycleEdit(std::string_view typed, const TimeValue& cycleTime);
EditCheck<IntervalEdit> CheckStartEdit(std::string_view typed, const TimeValue& startTime, const TimeValue& endTime);
EditCheck<IntervalEdit> CheckEndEdit(std::string_view typed, const TimeValue& startTime, const TimeValue& endTime,
                                     const TimeValue& cycleTime);

// What the window does with the field after a query.
enum class QueryAction {
    RestoreText,  // show the current time again
    KeepText,     // leave the typed text for the user to correct
    Apply,        // apply the typed time (cycle: without scaling)
    ApplyScaled,  // cycle only: apply it and scale every change time
};

// Invalid text: Restore restores, anything else (Edit, closed) keeps the text.
QueryAction InvalidTimeAction(int answer);
// Cycle change: Append or Truncate apply, Scale by percent applies scaled,
// anything else (Cancel, closed) restores.
QueryAction CycleChangeAction(int answer);
// Start or end overlap: Overlap applies, anything else restores.
QueryAction OverlapAction(int answer);

}  // namespace brivon
