/*
 * Turns the text typed into the cycle, start and end fields into a verdict against the current
 * times, and maps each answer of the conflict query to what the window does with the field. Every
 * check parses through one helper that refuses empty text before parsing, and the cycle check also
 * refuses zero. Checks compare milliseconds, so Unchanged is decided before any range test.
 */
#include "EditRules.h"

namespace brivon {

namespace {

Outcome<TimeValue> ParseField(std::string_view typed) {
    // Empty text never reaches ParseTime, so it fails with its own reason.
    if (typed.empty()) return Failure::Because("nothing typed");
    return ParseTime(typed);
}

}  // namespace

Outcome<TimeValue> ParseCycleLength(std::string_view typed) {
    Outcome<TimeValue> t = ParseField(typed);
    // A zero that parses is still refused: typing "0" makes CheckCycleEdit report Invalid.
    if (t.ok && t.value.ms == 0) return Failure::Because("a cycle of no length");
    return t;
}

EditCheck<CycleEdit> CheckCycleEdit(std::string_view typed, const TimeValue& cycleTime) {
    const Outcome<TimeValue> t = ParseCycleLength(typed);
    if (!t.ok) return {CycleEdit::Invalid, {}};
    if (t.value.ms == cycleTime.ms) return {CycleEdit::Unchanged, t.value};
    return {t.value.ms < cycleTime.ms ? CycleEdit::Shorten : CycleEdit::Lengthen, t.value};
}

EditCheck<IntervalEdit> CheckStartEdit(std::string_view typed, const TimeValue& startTime, const TimeValue& endTime) {
    const Outcome<TimeValue> t = ParseField(typed);
    if (!t.ok) return {IntervalEdit::Invalid, {}};
    if (t.value.ms == startTime.ms) return {IntervalEdit::Unchanged, t.value};
    // Start must stay above zero and below end: with end at 5000 ms, a typed 5000 gives
    // OutOfRange.
    if (t.value.ms == 0 || t.value.ms >= endTime.ms) return {IntervalEdit::OutOfRange, t.value};
    return {IntervalEdit::Move, t.value};
}

EditCheck<IntervalEdit> CheckEndEdit(std::string_view typed, const TimeValue& startTime, const TimeValue& endTime,
                                     const TimeValue& cycleTime) {
    const Outcome<TimeValue> t = ParseField(typed);
    if (!t.ok) return {IntervalEdit::Invalid, {}};
    if (t.value.ms == endTime.ms) return {IntervalEdit::Unchanged, t.value};
    // Both bounds are strict: with start 1000 and cycle 10000, an end of 10000 is OutOfRange while
    // 9999 moves.
    if (startTime.ms < t.value.ms && t.value.ms < cycleTime.ms) return {IntervalEdit::Move, t.value};
    return {IntervalEdit::OutOfRange, t.value};
}

QueryAction InvalidTimeAction(QueryResult answer) {
    return answer == QueryResult::Restore ? QueryAction::RestoreText : QueryAction::KeepText;
}

QueryAction CycleChangeAction(QueryResult answer) {
    switch (answer) {
        case QueryResult::Append:
        case QueryResult::Truncate: return QueryAction::Apply;
        case QueryResult::ScaleByPercent: return QueryAction::ApplyScaled;
        default: return QueryAction::RestoreText;
    }
}

QueryAction OverlapAction(QueryResult answer) {
    return answer == QueryResult::Overlap ? QueryAction::Apply : QueryAction::RestoreText;
}

}  // namespace brivon
