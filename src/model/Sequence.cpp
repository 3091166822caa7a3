/*
 * Builds a sequence for a device: one empty change list per device output, each set to the cycle;
 * a device the table lacks gives none.
 */
#include "Sequence.h"

#include <cstddef>

#include "DeviceTable.h"

namespace brivon {

Sequence Sequence::ForDevice(int deviceIndex, const TimeValue& cycle) {
    Sequence sequence;
    sequence.deviceIndex = deviceIndex;
    sequence.cycle = cycle;
    if (const auto device = FindDevice(deviceIndex)) {
        ChangeList empty;
        empty.SetCycleTime(cycle, false);
        sequence.outputs.assign(static_cast<std::size_t>(device->outputs), empty);
    }
    return sequence;
}

}  // namespace brivon
