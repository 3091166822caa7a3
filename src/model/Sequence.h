#pragma once

#include <vector>

#include "ChangeList.h"
#include "TimeValue.h"

namespace brivon {

// A whole document: the device, the cycle, the repeat setting and one
// change list per output of the device.
struct Sequence {
    int deviceIndex = 0;
    TimeValue cycle;
    bool repeat = true;
    std::vector<ChangeList> outputs;

    // A sequence with the device's outputs, all OFF and empty, on this cycle.
    static Sequence ForDevice(int deviceIndex, const TimeValue& cycle);

    friend bool operator==(const Sequence&, const Sequence&) = default;
};

}  // namespace brivon
