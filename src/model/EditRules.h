#pragma once

#include <optional>
#include <string_view>

#include "TimeValue.h"

// The decisions behind the three time fields of the main window (cycle, start
// and end of the selected interval): what a typed text means against the
// current times, and what each answer of the conflict query asks for. The
// window shows the dialogs and carries the decisions out.
namespace brivon {

// Answers of the conflict query; the values are also its buttons'
// identifiers and its modal results.
enum class QueryResult : int {
    Restore = 1,
    Edit = 2,
    Overlap = 3,
    Append = 4,
    Truncate = 5,
    ScaleByPercent = 6,
    Cancel = 7,  // also the result of closing the query
};

// Button sets of the conflict query.
enum class QueryMode : int {
    InvalidTime = 0,  // Restore, Edit
    Overlap = 1,      // Overlap, Cancel
    Lengthen = 2,     // Append, Scale by percent, Cancel
    Shorten = 3,      // Truncate, Scale by percent, Cancel
};

// A usable cycle length: the text parses and is not zero. An empty text is
// refused without parsing.
Outcome<TimeValue> ParseCycleLength(std::string_view typed);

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
QueryAction InvalidTimeAction(QueryResult answer);
// Cycle change: Append or Truncate apply, Scale by percent applies scaled,
// anything else (Cancel, closed) restores.
QueryAction CycleChangeAction(QueryResult answer);
// Start or end overlap: Overlap applies, anything else restores.
QueryAction OverlapAction(QueryResult answer);

}  // namespace brivon
