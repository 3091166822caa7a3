#pragma once

#include <vector>

#include "TimeValue.h"

namespace brivon {

// The change times of one output within the cycle. With n changes there are
// n + 1 intervals, 0 to n; the output is in its initial state in even
// intervals and in the other state in odd ones.
class ChangeList {
public:
    const std::vector<TimeValue>& Changes() const { return changes; }
    int ChangeCount() const { return static_cast<int>(changes.size()); }

    bool InitialState() const { return initialState; }
    void SetInitialState(bool on) { initialState = on; }

    const TimeValue& CycleTime() const { return cycleTime; }

    // Whether interval is one of the list's intervals, 0 to ChangeCount().
    bool HasInterval(int interval) const { return interval >= 0 && interval <= ChangeCount(); }

    // Inserts t in sorted position. Ignores a time beyond the cycle and a
    // time already in the list; returns whether t was added.
    bool AddChange(const TimeValue& t);
    // Replaces the list by times, as if each were passed to AddChange in
    // order on an empty list, in O(n log n) whatever their order.
    void AssignChanges(std::vector<TimeValue> times);
    // Removes the change that ends interval (for the last interval, the one
    // that starts it). Returns false, changing nothing, for no interval of
    // the list.
    bool DeleteChangeOf(int interval);

    // Where interval starts and ends; 0 for no interval of the list.
    TimeValue IntervalStart(int interval) const;
    TimeValue IntervalEnd(int interval) const;

    // Truncate/append (scale false) or scale every change to the new cycle.
    // Two changes that scaling brings to one instant cancel.
    void SetCycleTime(const TimeValue& t, bool scale);

    // True when moving the start of interval to t reaches or passes the start
    // of the previous interval.
    bool StartCoversPrevious(int interval, const TimeValue& t) const;
    // True when moving the end of interval to t reaches or passes the end of
    // the next interval.
    bool EndCoversNext(int interval, const TimeValue& t) const;
    // Moves the start (end) of interval to t, removing the changes that it
    // runs over, and returns the interval's number afterwards. The moved
    // start must stay above 0 and below the interval's end, the moved end
    // above its start and below the cycle; otherwise nothing changes.
    int MoveIntervalStart(int interval, const TimeValue& t);
    int MoveIntervalEnd(int interval, const TimeValue& t);

    // Output state (true = ON) during interval k.
    bool IntervalState(int interval) const;
    // The interval that holds time t: the number of changes at or before t.
    int IntervalAt(const TimeValue& t) const;
    // Output state at ms milliseconds after the start of the cycle.
    bool StateAt(std::uint32_t ms) const;

    friend bool operator==(const ChangeList&, const ChangeList&) = default;

private:
    std::vector<TimeValue> changes;
    TimeValue cycleTime;
    bool initialState = false;
};

}  // namespace brivon
