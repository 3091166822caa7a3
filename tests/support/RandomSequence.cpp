/*
 * Draws a random sequence from the caller's generator, so the same seed gives the same sequence.
 */
#include "RandomSequence.h"

#include "DeviceTable.h"

namespace brivon {

Sequence RandomSequence(std::mt19937& random, std::uint32_t longestCycleSeconds) {
    const int device = static_cast<int>(random() % kDeviceCount);
    const std::uint32_t cycleSeconds = 1 + random() % longestCycleSeconds;
    Sequence sequence = Sequence::ForDevice(device, TimeValue(cycleSeconds * 1000));
    sequence.repeat = random() % 2 == 0;
    // The range is inclusive, so a change may fall exactly at the end of the cycle; each output
    // gets 0 to 11 draws.
    std::uniform_int_distribution<std::uint32_t> anySecond(0, cycleSeconds);
    for (ChangeList& output : sequence.outputs) {
        output.SetInitialState(random() % 2 == 0);
        const std::uint32_t changes = random() % 12;
        for (std::uint32_t i = 0; i < changes; ++i) output.AddChange(TimeValue(anySecond(random) * 1000));
    }
    return sequence;
}

}  // namespace brivon
