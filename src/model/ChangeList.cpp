#include "ChangeList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace brivon {

namespace {

bool EarlierMs(const TimeValue& a, const TimeValue& b) { return a.ms < b.ms; }

}  // namespace

bool ChangeList::AddChange(const TimeValue& t) {
    if (t.ms > cycleTime.ms) return false;
    // Binary search and one insert: lists of many thousands of changes are
    // loaded through here.
    const auto at = std::lower_bound(changes.begin(), changes.end(), t, EarlierMs);
    if (at != changes.end() && at->ms == t.ms) return false;
    changes.insert(at, t);
    return true;
}

void ChangeList::AssignChanges(std::vector<TimeValue> times) {
    // A stable sort keeps equal times in their given order, so the first of
    // them survives, as it would when added one by one.
    std::stable_sort(times.begin(), times.end(), EarlierMs);
    const auto last =
        std::unique(times.begin(), times.end(), [](const TimeValue& a, const TimeValue& b) { return a.ms == b.ms; });
    times.erase(last, times.end());
    const auto beyondCycle = std::upper_bound(times.begin(), times.end(), cycleTime, EarlierMs);
    times.erase(beyondCycle, times.end());
    changes = std::move(times);
}

bool ChangeList::DeleteChangeOf(int k) {
    if (!HasInterval(k)) return false;
    if (k == ChangeCount()) {
        if (!changes.empty()) changes.pop_back();
    } else {
        changes.erase(changes.begin() + k);
    }
    return true;
}

TimeValue ChangeList::IntervalStart(int k) const {
    if (k > 0 && k <= ChangeCount()) return changes[static_cast<std::size_t>(k - 1)];
    return TimeValue(0);
}

TimeValue ChangeList::IntervalEnd(int k) const {
    if (!HasInterval(k)) return TimeValue(0);
    if (k == ChangeCount()) return cycleTime;
    return changes[static_cast<std::size_t>(k)];
}

void ChangeList::SetCycleTime(const TimeValue& t, bool scale) {
    const std::uint32_t oldCycle = cycleTime.ms;
    if (!scale) {
        // A change equal to the new length stays.
        while (!changes.empty() && changes.back().ms > t.ms) changes.pop_back();
    } else {
        std::vector<TimeValue> scaled;
        // With an old cycle of 0 every change lies at 0, which scales to 0
        // and would be dropped anyway; skipping them avoids dividing by zero.
        if (oldCycle != 0) {
            scaled.reserve(changes.size());
            for (const TimeValue& change : changes) {
                // Exact integer arithmetic (the product fits in 64 bits): a
                // double quotient can land a millisecond short, putting 70 %
                // of 90 s on 62 s instead of 63 s.
                const std::uint64_t exact = std::uint64_t{change.ms} * t.ms / oldCycle;
                const TimeValue moved(static_cast<std::uint32_t>(exact));  // change <= old cycle, so exact <= t.ms
                if (moved.ms == 0 || moved.ms >= t.ms) continue;
                // Two changes that meet in one step are two toggles at one
                // instant: they cancel. Keeping both would show a band of no
                // height that a saved file cannot hold (its reader merges equal
                // times), so the reopened output would run inverted.
                if (!scaled.empty() && scaled.back().ms == moved.ms)
                    scaled.pop_back();
                else
                    scaled.push_back(moved);
            }
        }
        changes = std::move(scaled);
    }
    cycleTime = t;
}

bool ChangeList::StartCoversPrevious(int k, const TimeValue& t) const {
    return k >= 2 && k <= ChangeCount() && t.ms <= changes[static_cast<std::size_t>(k - 2)].ms;
}

bool ChangeList::EndCoversNext(int k, const TimeValue& t) const {
    return k >= 0 && k + 1 < ChangeCount() && t.ms >= changes[static_cast<std::size_t>(k + 1)].ms;
}

int ChangeList::MoveIntervalStart(int k, const TimeValue& t) {
    if (k < 1 || k > ChangeCount()) return k;  // interval 0 always starts at 0
    if (t.ms == 0 || t.ms >= IntervalEnd(k).ms) return k;
    // Every change before the start that lies at or after t goes with the
    // start; they are the run just below it, as the list is sorted.
    const auto start = changes.begin() + (k - 1);
    const auto firstCovered = std::lower_bound(changes.begin(), start, t, EarlierMs);
    const auto removedBefore = static_cast<int>(std::distance(firstCovered, start));
    changes.erase(firstCovered, start + 1);
    AddChange(t);
    return k - removedBefore;
}

int ChangeList::MoveIntervalEnd(int k, const TimeValue& t) {
    if (k < 0 || k >= ChangeCount()) return k;  // the last interval always ends at the cycle end
    if (t.ms <= IntervalStart(k).ms || t.ms >= cycleTime.ms) return k;
    // The end and every later change up to t.
    const auto end = changes.begin() + k;
    const auto pastCovered = std::upper_bound(end + 1, changes.end(), t, EarlierMs);
    changes.erase(end, pastCovered);
    AddChange(t);
    return k;
}

bool ChangeList::IntervalState(int interval) const { return initialState != (interval % 2 != 0); }

int ChangeList::IntervalAt(const TimeValue& t) const {
    const auto past = std::upper_bound(changes.begin(), changes.end(), t, EarlierMs);
    return static_cast<int>(std::distance(changes.begin(), past));
}

bool ChangeList::StateAt(std::uint32_t ms) const {
    const auto past =
        std::partition_point(changes.begin(), changes.end(), [ms](const TimeValue& change) { return change.ms <= ms; });
    return IntervalState(static_cast<int>(std::distance(changes.begin(), past)));
}

}  // namespace brivon
