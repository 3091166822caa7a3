/*
 * Splits an output's timeline into pixel bands of one state each. Each change time maps to a row
 * in proportion to the cycle, and changes that fall on the same row merge into one boundary.
 */
#include "TimelineBands.h"

#include <algorithm>

namespace brivon {

int TimelineRow(std::uint32_t ms, std::uint32_t cycleMs, int height) {
    if (cycleMs == 0) return 0;
    return static_cast<int>(static_cast<double>(ms) * height / static_cast<double>(cycleMs));
}

std::vector<TimelineBand> TimelineBands(const ChangeList& output, int height) {
    const std::vector<TimeValue>& changes = output.Changes();
    const std::uint32_t cycleMs = output.CycleTime().ms;
    const auto rowOf = [&](const TimeValue& change) { return TimelineRow(change.ms, cycleMs, height); };

    std::vector<TimelineBand> bands;
    bool state = output.InitialState();
    int top = 0;
    auto next = changes.begin();
    while (next != changes.end()) {
        const int row = rowOf(*next);
        bands.push_back({top, row, state});
        // partition_point needs the rows to be non-decreasing, so the changes must be in ascending
        // time order.
        const auto pastRow =
            std::partition_point(next, changes.end(), [&](const TimeValue& change) { return rowOf(change) <= row; });
        // The state flips once for each change passed. For example, initial OFF with changes on
        // rows 10, 10 and 30 gives [0,10) OFF, [10,30) OFF and [30,height) ON.
        const bool oddChangesPassed = (pastRow - changes.begin()) % 2 == 1;
        state = output.InitialState() != oddChangesPassed;
        top = row;
        next = pastRow;
    }
    bands.push_back({top, height, state});
    return bands;
}

}  // namespace brivon
