/*
 * Unit tests for ChangeList, the sorted and duplicate-free list of change times within one
 * output's cycle, and for Sequence::ForDevice. They fix how changes are added or assigned and how
 * intervals are numbered: interval k ends at change k, and the last interval ends at the cycle
 * end. They also fix how states alternate from the initial state, how a new cycle scales,
 * truncates or appends the changes, and how moving an interval's start or end removes the changes
 * it passes over. Every test runs with a 1000 ms time step; ListOf, Seconds and SecondsOf build
 * and read lists in whole seconds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ChangeList.h"
#include "DeviceTable.h"
#include "ModelTestSupport.h"
#include "Sequence.h"

namespace brivon {
namespace {

using SecondsList = std::vector<std::uint32_t>;

class ChangeListTest : public ::testing::Test {
protected:
    ScopedTimeStep step{1000};
};

TEST_F(ChangeListTest, AddChangeKeepsTimesSortedAndDistinctWithinTheCycle) {
    ChangeList list = ListOf(60, {});
    EXPECT_TRUE(list.AddChange(Seconds(30)));
    EXPECT_TRUE(list.AddChange(Seconds(10)));
    EXPECT_EQ(SecondsOf(list), (SecondsList{10, 30}));
    // A duplicate (30 s) and a time past the 60 s cycle (61 s) are both refused with false, and
    // the list is left untouched.
    EXPECT_FALSE(list.AddChange(Seconds(30)));
    EXPECT_FALSE(list.AddChange(Seconds(61)));
    EXPECT_EQ(SecondsOf(list), (SecondsList{10, 30}));
    // 0 and the cycle length itself are the caller's to refuse.
    EXPECT_TRUE(list.AddChange(Seconds(60)));
    EXPECT_TRUE(list.AddChange(Seconds(0)));
    EXPECT_EQ(SecondsOf(list), (SecondsList{0, 10, 30, 60}));
    // Each change carries its text in hh:mm:ss form along with its milliseconds.
    EXPECT_EQ(list.Changes()[1].text, "00:00:10");
}

TEST_F(ChangeListTest, AssignChangesMatchesAddingOneByOne) {
    std::mt19937 random(11);
    for (int round = 0; round < 50; ++round) {
        // The cycle is 1 to 500 s, and times reach up to 20 s past it. AssignChanges must
        // therefore drop the same out-of-range and duplicate times that AddChange refuses.
        const std::uint32_t cycleSeconds = 1 + random() % 500;
        std::uniform_int_distribution<std::uint32_t> anySecond(0, cycleSeconds + 20);  // some beyond the cycle
        std::vector<TimeValue> times;
        for (int i = 0; i < 300; ++i) times.push_back(Seconds(anySecond(random)));

        ChangeList oneByOne = ListOf(cycleSeconds, {});
        for (const TimeValue& t : times) oneByOne.AddChange(t);
        // The assigned list starts with a change at 5 s, so AssignChanges must replace the
        // existing changes rather than merge with them.
        ChangeList assigned = ListOf(cycleSeconds, {5});
        assigned.AssignChanges(times);

        ASSERT_EQ(SecondsOf(assigned), SecondsOf(oneByOne));
    }
}

TEST_F(ChangeListTest, AnIntervalRunsFromTheChangeBeforeToTheChangeAfter) {
    struct Case {
        int interval;
        std::uint32_t start, end;
    };
    // With changes at 10 s and 30 s: interval 0 runs 0 to 10 s, interval 1 runs 10 to 30 s,
    // interval 2 runs 30 to 60 s, and -1 gives 0 for both ends.
    for (const Case c : {Case{0, 0, 10}, Case{1, 10, 30}, Case{2, 30, 60}, Case{-1, 0, 0}}) {
        SCOPED_TRACE(c.interval);
        const ChangeList list = ListOf(60, {10, 30});
        EXPECT_EQ(list.IntervalStart(c.interval).ms, c.start * 1000);
        EXPECT_EQ(list.IntervalEnd(c.interval).ms, c.end * 1000);
    }
}

TEST_F(ChangeListTest, AMissingIntervalHasNoTimes) {
    const ChangeList list = ListOf(60, {10, 30});
    for (const int interval : {3, -2, 100}) {
        // With two changes only intervals 0 to 2 exist; 3 is one past the last.
        EXPECT_FALSE(list.HasInterval(interval));
        EXPECT_EQ(list.IntervalStart(interval).ms, 0u);
        EXPECT_EQ(list.IntervalEnd(interval).ms, 0u);
    }
}

TEST_F(ChangeListTest, DeleteChangeOfRemovesTheEndOrForTheLastIntervalTheStart) {
    struct Case {
        int interval;
        SecondsList after;
    };
    // Deleting interval k removes change k, its end. The last interval has no end change, so
    // interval 2 removes its start, change 1 at 30 s.
    for (const Case& c : {Case{0, {30}}, Case{1, {10}}, Case{2, {10}}}) {
        SCOPED_TRACE(c.interval);
        ChangeList list = ListOf(60, {10, 30});
        EXPECT_TRUE(list.DeleteChangeOf(c.interval));
        EXPECT_EQ(SecondsOf(list), c.after);
    }
    ChangeList list = ListOf(60, {10, 30});
    for (const int missing : {-1, 3}) EXPECT_FALSE(list.DeleteChangeOf(missing));
    EXPECT_EQ(SecondsOf(list), (SecondsList{10, 30}));
}

TEST_F(ChangeListTest, StatesAlternateFromTheInitialState) {
    ChangeList list = ListOf(60, {10, 30}, true);
    // A change at 10000 ms flips the state exactly there: 9999 is still ON and 10000 is OFF.
    const std::pair<std::uint32_t, bool> before[] = {{0, true},       {9'999, true},  {10'000, false},
                                                     {29'999, false}, {30'000, true}, {59'999, true}};
    for (const auto& [ms, on] : before) EXPECT_EQ(list.StateAt(ms), on) << ms;
    EXPECT_EQ(list.IntervalAt(Seconds(0)), 0);
    EXPECT_EQ(list.IntervalAt(Seconds(10)), 1);
    EXPECT_EQ(list.IntervalAt(Seconds(45)), 2);
    EXPECT_TRUE(list.IntervalState(0));
    EXPECT_FALSE(list.IntervalState(1));

    // Removing the change at 10 s merges intervals 0 and 1, so ON now lasts until the single
    // change at 30 s.
    list.DeleteChangeOf(0);
    const std::pair<std::uint32_t, bool> after[] = {{10'000, true}, {29'999, true}, {30'000, false}, {59'999, false}};
    for (const auto& [ms, on] : after) EXPECT_EQ(list.StateAt(ms), on) << ms;
}

struct CycleCase {
    const char* what;
    std::uint32_t oldCycle;
    SecondsList changes;
    std::uint32_t newCycle;
    bool scale;
    SecondsList after;
};

TEST_F(ChangeListTest, SetCycleTimeScalesTruncatesOrAppends) {
    // Scaling multiplies by new/old: 2 s becomes 2 × 20 / 10 = 4 s. A change at the old end lands
    // on the new end and is dropped. In 100 to 10, the changes at 11, 12 and 13 s all come to 1 s;
    // two such changes cancel, three leave one, and 1 s becomes 0.1 s, which is dropped at 0.
    // Truncating to 6 s keeps the 6 s change and drops 8 s.
    const CycleCase cases[] = {
        {"scale up", 10, {2, 5, 8}, 20, true, {4, 10, 16}},
        {"scale down", 20, {4, 10, 16}, 10, true, {2, 5, 8}},
        {"a change at the old end is dropped when growing", 10, {5, 10}, 20, true, {10}},
        {"a change at the old end is dropped when shrinking", 20, {10, 20}, 10, true, {5}},
        {"two changes that meet in one second cancel", 100, {11, 12, 50}, 10, true, {5}},
        {"three changes that meet in one second leave one", 100, {11, 12, 13, 50}, 10, true, {1, 5}},
        {"a change that lands on 0 is dropped", 100, {1, 50}, 10, true, {5}},
        {"70 % of 90 s is 63 s", 10, {7}, 90, true, {63}},
        {"truncate keeps a change at the new end", 10, {2, 6, 8}, 6, false, {2, 6}},
        {"append keeps every change", 10, {2, 6, 8}, 20, false, {2, 6, 8}},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeList list = ListOf(c.oldCycle, {});
        for (const std::uint32_t s : c.changes) list.AddChange(Seconds(s));
        list.SetCycleTime(Seconds(c.newCycle), c.scale);
        EXPECT_EQ(SecondsOf(list), c.after);
        EXPECT_EQ(list.CycleTime().ms, c.newCycle * 1000);
        // Every change's text must be re-formatted from its new time.
        for (const TimeValue& change : list.Changes()) EXPECT_EQ(change.text, FormatMilliseconds(change.ms));
    }
}

TEST_F(ChangeListTest, ScalingFromAnEmptyCycleDropsItsChanges) {
    // A zero cycle gives no ratio to scale by, so its changes are dropped.
    ChangeList list = ListOf(0, {0});
    ASSERT_EQ(list.ChangeCount(), 1);
    list.SetCycleTime(Seconds(10), true);
    EXPECT_EQ(list.ChangeCount(), 0);
    EXPECT_EQ(list.CycleTime().ms, 10'000u);
}

struct MoveCase {
    const char* what;
    int interval;
    std::uint32_t to;
    bool covers;
    SecondsList after;
    int intervalAfter;
};

// Changes at 2, 4, 6 and 8 s on a 10 s cycle, initially OFF.
TEST_F(ChangeListTest, MoveIntervalStartRemovesTheChangesItRunsOver) {
    // Changes at 2, 4, 6 and 8 s give intervals 0 to 4. Moving interval 3's start from 6 s to 3 s
    // passes 4 s, so 4 and 6 go and 3 comes in, giving {2, 3, 8}; the moved interval becomes index
    // 2.
    const MoveCase cases[] = {
        {"over the previous interval", 3, 3, true, {2, 3, 8}, 2},
        {"onto the previous start", 3, 4, true, {2, 4, 8}, 2},
        {"within the previous interval", 3, 5, false, {2, 4, 5, 8}, 3},
        {"later within the interval", 3, 7, false, {2, 4, 7, 8}, 3},
        {"interval 1 has only interval 0 before it", 1, 1, false, {1, 4, 6, 8}, 1},
        {"the last interval", 4, 3, true, {2, 3}, 2},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeList list = ListOf(10, {2, 4, 6, 8});
        const TimeValue oldEnd = list.IntervalEnd(c.interval);
        // StartCoversPrevious tells ahead of the move whether it reaches the previous interval's
        // start or goes past it.
        EXPECT_EQ(list.StartCoversPrevious(c.interval, Seconds(c.to)), c.covers);
        const int moved = list.MoveIntervalStart(c.interval, Seconds(c.to));
        EXPECT_EQ(SecondsOf(list), c.after);
        ASSERT_EQ(moved, c.intervalAfter);
        EXPECT_EQ(list.IntervalStart(moved).ms, c.to * 1000);
        EXPECT_EQ(list.IntervalEnd(moved).ms, oldEnd.ms);
    }
}

// Initially OFF, so 6 to 8 s is ON and 8 to 10 s is OFF. After the move the list is {2, 3, 8}: 3
// to 8 s is OFF and 8 to 10 s is ON, because one fewer change now lies before those times.
TEST_F(ChangeListTest, MovingTheStartOverOneChangeInvertsTheIntervalAndTheRest) {
    ChangeList list = ListOf(10, {2, 4, 6, 8});
    EXPECT_TRUE(list.StateAt(7'000));
    EXPECT_FALSE(list.StateAt(9'000));
    list.MoveIntervalStart(3, Seconds(3));
    EXPECT_FALSE(list.StateAt(7'000));
    EXPECT_TRUE(list.StateAt(9'000));
    EXPECT_TRUE(list.StateAt(2'500));  // before the new start nothing changes
}

TEST_F(ChangeListTest, MoveIntervalEndRemovesTheChangesItRunsOver) {
    // Interval 1 runs 2 to 4 s. Moving its end to 7 s removes 4 and 6 and adds 7, giving {2, 7,
    // 8}; to 9 s it also removes 8. Interval 3's end moves to 9 s with only the cycle end after
    // it, so nothing else goes.
    const MoveCase cases[] = {
        {"over the next interval", 1, 7, true, {2, 7, 8}, 1},
        {"onto the next end", 1, 6, true, {2, 6, 8}, 1},
        {"within the next interval", 1, 5, false, {2, 5, 6, 8}, 1},
        {"earlier within the interval", 1, 3, false, {2, 3, 6, 8}, 1},
        {"over every later change", 1, 9, true, {2, 9}, 1},
        {"only the cycle end follows", 3, 9, false, {2, 4, 6, 9}, 3},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeList list = ListOf(10, {2, 4, 6, 8});
        const TimeValue oldStart = list.IntervalStart(c.interval);
        const bool stateBefore = list.IntervalState(c.interval);
        EXPECT_EQ(list.EndCoversNext(c.interval, Seconds(c.to)), c.covers);
        const int moved = list.MoveIntervalEnd(c.interval, Seconds(c.to));
        EXPECT_EQ(SecondsOf(list), c.after);
        ASSERT_EQ(moved, c.intervalAfter);
        EXPECT_EQ(list.IntervalStart(moved).ms, oldStart.ms);
        EXPECT_EQ(list.IntervalEnd(moved).ms, c.to * 1000);
        // Moving the end keeps the interval's state, because no change before its start is
        // touched.
        EXPECT_EQ(list.StateAt(list.IntervalStart(moved).ms), stateBefore);
    }
}

TEST_F(ChangeListTest, MovesThatWouldLeaveTheIntervalChangeNothing) {
    struct Case {
        const char* what;
        int interval;
        bool moveStart;
        std::uint32_t to;
    };
    // Each move is refused: interval 0's start is the cycle start, a start cannot go to 0 or onto
    // its own end, an end cannot go onto its start or the cycle end, the last interval's end is
    // the cycle end, and missing intervals have nothing to move.
    const Case cases[] = {
        {"start of interval 0", 0, true, 1},
        {"start to 0", 2, true, 0},
        {"start onto the end", 2, true, 6},
        {"start of no interval", -1, true, 3},
        {"start of an interval beyond the list", 5, true, 3},
        {"end of the last interval", 4, false, 9},
        {"end onto the start", 2, false, 4},
        {"end onto the cycle end", 2, false, 10},
        {"end of no interval", -1, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeList list = ListOf(10, {2, 4, 6, 8});
        const int moved = c.moveStart ? list.MoveIntervalStart(c.interval, Seconds(c.to))
                                      : list.MoveIntervalEnd(c.interval, Seconds(c.to));
        EXPECT_EQ(SecondsOf(list), (SecondsList{2, 4, 6, 8}));
        // A refused move returns the interval index it was given.
        EXPECT_EQ(moved, c.interval);
    }
}

TEST(SequenceTest, ForDeviceBuildsOneEmptyOffListPerOutput) {
    ScopedTimeStep step(1000);
    for (int index = 0; index < kDeviceCount; ++index) {
        SCOPED_TRACE(index);
        const Sequence sequence = Sequence::ForDevice(index, Seconds(90));
        EXPECT_EQ(sequence.deviceIndex, index);
        EXPECT_EQ(sequence.cycle.ms, 90'000u);
        // Builds one ChangeList per output of the device, as FindDevice reports the count.
        ASSERT_EQ(static_cast<int>(sequence.outputs.size()), FindDevice(index)->outputs);
        for (const ChangeList& output : sequence.outputs) {
            EXPECT_EQ(output.ChangeCount(), 0);
            EXPECT_FALSE(output.InitialState());
            EXPECT_EQ(output.CycleTime().ms, 90'000u);
        }
    }
    EXPECT_TRUE(Sequence::ForDevice(3, Seconds(90)).outputs.empty());
}

}  // namespace
}  // namespace brivon
