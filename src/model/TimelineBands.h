#pragma once

#include <cstdint>
#include <vector>

#include "ChangeList.h"

namespace brivon {

// The pixel row of a time on a timeline height pixels high: ms x height /
// cycle in double, truncated; 0 for a zero cycle. The editor's rows and the
// rendered pictures share it, so both put a change on the same row.
int TimelineRow(std::uint32_t ms, std::uint32_t cycleMs, int height);

// One band of a timeline: rows [top, bottom) in one state.
struct TimelineBand {
    int top = 0;
    int bottom = 0;
    bool on = false;

    friend bool operator==(const TimelineBand&, const TimelineBand&) = default;
};

// The bands of an output on a timeline height pixels high, from row 0 to
// height. Changes that land on one pixel row make one boundary there, and
// the state below it is what the last of them leaves, so the count follows
// the height, not the number of changes. The first band is empty when a
// change lands on row 0, the last one when a change lands on the bottom row.
std::vector<TimelineBand> TimelineBands(const ChangeList& output, int height);

}  // namespace brivon
