/*
 * Tests the edit rules that sit behind the dialogs. These cover how a typed cycle, start or end
 * time is classed against the current values, how the cycle length for a new sequence is parsed or
 * refused, and which action each query answer leads to. Each test walks a table of cases, and
 * SCOPED_TRACE names the typed input so a failure shows which row broke. The fixture sets the time
 * step before every test, because the expected times depend on it.
 */
#include "EditRules.h"

#include <functional>
#include <span>
#include <string>

#include <gtest/gtest.h>

namespace brivon {
namespace {

class EditRulesTest : public ::testing::Test {
protected:
    // The expected values assume whole-second steps, where a fraction is dropped: 7.9 s becomes
    // 7000 ms and 00:00:00.999 becomes 0.
    void SetUp() override { SetTimeStep(kSecondStepMs); }
};

struct CycleCase {
    const char* typed;
    CycleEdit kind;
    std::uint32_t ms;  // checked unless Invalid
};

TEST_F(EditRulesTest, CycleEditAgainstACycleOf90Seconds) {
    const TimeValue cycle(90'000);
    // Against 90 000 ms: text that does not parse, a bare number, a trailing space, or anything
    // that comes to zero is Invalid. Anything that drops to exactly 90 000 is Unchanged, whatever
    // form it was typed in. Smaller values are Shorten, larger ones Lengthen.
    const CycleCase cases[] = {
        {"", CycleEdit::Invalid, 0},
        {"soon", CycleEdit::Invalid, 0},
        {"90", CycleEdit::Invalid, 0},  // a bare number has no unit
        {"00:01:30 ", CycleEdit::Invalid, 0},
        {"0 s", CycleEdit::Invalid, 0},
        {"00:00:00", CycleEdit::Invalid, 0},
        {"00:00:00.999", CycleEdit::Invalid, 0},  // rounds down to zero
        {"00:01:30", CycleEdit::Unchanged, 90'000},
        {"90 s", CycleEdit::Unchanged, 90'000},
        {"1.5 min", CycleEdit::Unchanged, 90'000},
        {"00:01:30.9", CycleEdit::Unchanged, 90'000},
        {"00:01:29", CycleEdit::Shorten, 89'000},
        {"1 s", CycleEdit::Shorten, 1'000},
        {"00:01:31", CycleEdit::Lengthen, 91'000},
        {"2 days", CycleEdit::Lengthen, 172'800'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        const auto check = CheckCycleEdit(c.typed, cycle);
        EXPECT_EQ(check.kind, c.kind);
        // The returned text must be the canonical format of the milliseconds, not the text that
        // was typed, so 90 s and 1.5 min both come back in the same form.
        if (c.kind != CycleEdit::Invalid) {
            EXPECT_EQ(check.time.ms, c.ms);
            EXPECT_EQ(check.time.text, FormatMilliseconds(c.ms));
        }
    }
}

struct IntervalCase {
    const char* typed;
    IntervalEdit kind;
    std::uint32_t ms;  // checked unless Invalid
};

// The start and end tables share this loop, since both rules return an EditCheck of IntervalEdit;
// check binds the fixed times of each test.
void CheckIntervalCases(std::span<const IntervalCase> cases,
                        const std::function<EditCheck<IntervalEdit>(std::string_view)>& check) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        const auto result = check(c.typed);
        EXPECT_EQ(result.kind, c.kind);
        if (c.kind != IntervalEdit::Invalid) {
            EXPECT_EQ(result.time.ms, c.ms);
        }
    }
}

TEST_F(EditRulesTest, StartEditOfAnIntervalFrom6To8Seconds) {
    const TimeValue start(6'000), end(8'000);
    // A start must lie strictly between 0 and the end of 8 s. Thus 0.5 s drops to 0 and is
    // refused, 8 s equals the end and is refused, and 7.9 s drops to 7 s and is a move.
    const IntervalCase cases[] = {
        {"", IntervalEdit::Invalid, 0},
        {"3 hr", IntervalEdit::Invalid, 0},
        {"00:00:06", IntervalEdit::Unchanged, 6'000},
        {"6 s", IntervalEdit::Unchanged, 6'000},
        {"0 s", IntervalEdit::OutOfRange, 0},
        {"00:00:00.5", IntervalEdit::OutOfRange, 0},
        {"8 s", IntervalEdit::OutOfRange, 8'000},  // equal to the end
        {"1 min", IntervalEdit::OutOfRange, 60'000},
        {"1 s", IntervalEdit::Move, 1'000},
        {"00:00:07", IntervalEdit::Move, 7'000},
        {"7.9 s", IntervalEdit::Move, 7'000},
    };
    CheckIntervalCases(cases, [&](std::string_view typed) { return CheckStartEdit(typed, start, end); });
}

TEST_F(EditRulesTest, EndEditOfAnIntervalFrom2To4SecondsInA10SecondCycle) {
    const TimeValue start(2'000), end(4'000), cycle(10'000);
    // An end must lie strictly between the start of 2 s and the cycle of 10 s. Here 4 ms is
    // classed Invalid, not OutOfRange, and 4.5 s drops to the unchanged 4 s.
    const IntervalCase cases[] = {
        {"", IntervalEdit::Invalid, 0},
        {"4 ms", IntervalEdit::Invalid, 0},
        {"00:00:04", IntervalEdit::Unchanged, 4'000},
        {"4.5 s", IntervalEdit::Unchanged, 4'000},
        {"2 s", IntervalEdit::OutOfRange, 2'000},  // equal to the start
        {"1 s", IntervalEdit::OutOfRange, 1'000},
        {"0 s", IntervalEdit::OutOfRange, 0},
        {"10 s", IntervalEdit::OutOfRange, 10'000},  // equal to the cycle
        {"1 h", IntervalEdit::OutOfRange, 3'600'000},
        {"3 s", IntervalEdit::Move, 3'000},
        {"00:00:09", IntervalEdit::Move, 9'000},
    };
    CheckIntervalCases(cases, [&](std::string_view typed) { return CheckEndEdit(typed, start, end, cycle); });
}

TEST_F(EditRulesTest, CycleLengthForTheNewSequence) {
    // Each refused input is paired with the reason its failure must carry. A trailing space makes
    // the text no form of a time, as in the cycle edits.
    const std::pair<const char*, const char*> refused[] = {
        {"", "nothing typed"},
        {"00:00:00", "a cycle of no length"},
        {"10", "no form of a time"},
        {"5 min ", "no form of a time"},
    };
    for (const auto& [typed, reason] : refused) {
        SCOPED_TRACE(typed);
        const Outcome<TimeValue> cycle = ParseCycleLength(typed);
        EXPECT_FALSE(cycle.ok);
        EXPECT_EQ(cycle.failure, Failure::Because(reason));
    }
    // ASSERT stops the test here, so the value of a failed Outcome is never read.
    ASSERT_TRUE(ParseCycleLength("1.5h").ok);
    EXPECT_EQ(ParseCycleLength("1.5h").value.ms, 5'400'000u);
    // Two fields read as minutes and seconds, so 12:30 is 750 000 ms and is written back with zero
    // hours.
    EXPECT_EQ(ParseCycleLength("12:30").value.text, "00:12:30");
}

TEST_F(EditRulesTest, QueryAnswers) {
    struct Case {
        QueryResult answer;
        QueryAction invalidTime, cycleChange, overlap;
    };
    using A = QueryAction;
    // 0 and 5101 (the toolkit's Cancel) are no answers of the query; they
    // must never apply anything.
    const Case cases[] = {
        {QueryResult::Restore, A::RestoreText, A::RestoreText, A::RestoreText},
        {QueryResult::Edit, A::KeepText, A::RestoreText, A::RestoreText},
        {QueryResult::Overlap, A::KeepText, A::RestoreText, A::Apply},
        {QueryResult::Append, A::KeepText, A::Apply, A::RestoreText},
        {QueryResult::Truncate, A::KeepText, A::Apply, A::RestoreText},
        {QueryResult::ScaleByPercent, A::KeepText, A::ApplyScaled, A::RestoreText},
        {QueryResult::Cancel, A::KeepText, A::RestoreText, A::RestoreText},
        {static_cast<QueryResult>(0), A::KeepText, A::RestoreText, A::RestoreText},
        {static_cast<QueryResult>(5101), A::KeepText, A::RestoreText, A::RestoreText},
    };
    // Each answer is checked under all three rule sets. From the table: only Restore restores the
    // text of an invalid time; a cycle change applies on Append and Truncate and applies scaled on
    // ScaleByPercent; an overlap applies only on Overlap.
    for (const auto& c : cases) {
        SCOPED_TRACE("answer " + std::to_string(static_cast<int>(c.answer)));
        EXPECT_EQ(InvalidTimeAction(c.answer), c.invalidTime);
        EXPECT_EQ(CycleChangeAction(c.answer), c.cycleChange);
        EXPECT_EQ(OverlapAction(c.answer), c.overlap);
    }
}

}  // namespace
}  // namespace brivon
