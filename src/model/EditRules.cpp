#include "EditRules.h"

namespace brivon {

namespace {

std::optional<TimeValue> ParseField(std::string_view typed) {
    TimeValue t;
    if (typed.empty() || !ParseTime(typed, t)) return std::nullopt;
    return t;
}

}  // namespace

std::optional<TimeValue> ParseCycleLength(std::string_view typed) {
    auto t = ParseField(typed);
    if (t && t->ms == 0) return std::nullopt;
    return t;
}

EditCheck<CycleEdit> CheckCycleEdit(std::string_view typed, const TimeValue& cycleTime) {
    const auto t = ParseCycleLength(typed);
    if (!t) return {CycleEdit::Invalid, {}};
    if (t->ms == cycleTime.ms) return {CycleEdit::Unchanged, *t};
    return {t->ms < cycleTime.ms ? CycleEdit::Shorten : CycleEdit::Lengthen, *t};
}

EditCheck<IntervalEdit> CheckStartEdit(std::string_view typed, const TimeValue& startTime, const TimeValue& endTime) {
    const auto t = ParseField(typed);
    if (!t) return {IntervalEdit::Invalid, {}};
    if (t->ms == startTime.ms) return {IntervalEdit::Unchanged, *t};
    if (t->ms == 0 || t->ms >= endTime.ms) return {IntervalEdit::OutOfRange, *t};
    return {IntervalEdit::Move, *t};
}

EditCheck<IntervalEdit> CheckEndEdit(std::string_view typed, const TimeValue& startTime, const TimeValue& endTime,
                                     const TimeValue& cycleTime) {
    const auto t = ParseField(typed);
    if (!t) return {IntervalEdit::Invalid, {}};
    if (t->ms == endTime.ms) return {IntervalEdit::Unchanged, *t};
    if (startTime.ms < t->ms && t->ms < cycleTime.ms) return {IntervalEdit::Move, *t};
    return {IntervalEdit::OutOfRange, *t};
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
