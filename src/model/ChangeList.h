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

    // -1 for none, else 0 to ChangeCount(). Setting an interval that does not
    // exist clears the selection, so every operation can rely on it.
    int SelectedInterval() const { return selectedInterval; }
    void SetSelectedInterval(int interval);

    // Inserts t in sorted position. Ignores a time beyond the cycle and a
    // time already in the list; returns whether t was added.
    bool AddChange(const TimeValue& t);
    // Replaces the list by times, as if each were passed to AddChange in
    // order on an empty list, in O(n log n) whatever their order. Clears the
    // selection.
    void AssignChanges(std::vector<TimeValue> times);
    // Removes the change that ends the selected interval (for the last
    // interval, the one that starts it) and clears the selection. Returns
    // false, changing nothing, without a valid selection.
    bool DeleteSelectedChange();

    TimeValue GetSelectionStart() const;
    TimeValue GetSelectionEnd() const;

    // Truncate/append (scale false) or scale every change to the new cycle.
    // Scaling can leave two equal times side by side. Clears the selection;
    // returns whether there was one.
    bool SetCycleTime(const TimeValue& t, bool scale);

    // True when moving the selected interval's start to t reaches or passes
    // the start of the previous interval.
    bool SelectionStartCoversPrevious(const TimeValue& t) const;
    // True when moving the selected interval's end to t reaches or passes
    // the end of the next interval.
    bool SelectionEndCoversNext(const TimeValue& t) const;
    // Moves the selected interval's start (end) to t, removing the changes
    // that it runs over. The selection follows the interval. The moved start
    // must stay above 0 and below the interval's end, the moved end above its
    // start and below the cycle; otherwise nothing changes.
    void MoveSelectionStart(const TimeValue& t);
    void MoveSelectionEnd(const TimeValue& t);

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
    int selectedInterval = -1;
};

}  // namespace brivon
