#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Program.h"
#include "Sequence.h"

// What the transmission benchmarks share: the program they send and how they
// sum up interval errors.
namespace brivon::bench {

// 29 change times, repeat on: 30 steps (126 bytes), the longest program a
// device takes but one size.
inline Program LongestProgram() {
    Sequence sequence = Sequence::ForDevice(0, TimeValue(3'600'000));
    for (std::uint32_t i = 0; i < 29; ++i)
        sequence.outputs[i % sequence.outputs.size()].AddChange(TimeValue((i + 1) * 97'000));
    sequence.outputs[1].SetInitialState(true);
    return CompileProgram(sequence);
}

// The nearest-rank percentile p (0..100) of values; 0 for none.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

}  // namespace brivon::bench
