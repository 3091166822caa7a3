#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// The intervals between consecutive flips that are further than toleranceMs
// from their nominal length, by how far: instantsMs as a sensor or the
// display saw them, nominalMs as the signal has them, both from the first
// flip on (as many as both have).
//
// A transmission held up by the machine shows a few such intervals where it
// was held up; a program that sends at the wrong times shows many.
inline std::vector<double> IntervalsOffBy(double toleranceMs, const std::vector<double>& instantsMs,
                                          const std::vector<std::uint32_t>& nominalMs) {
    std::vector<double> off;
    for (std::size_t i = 1; i < instantsMs.size() && i < nominalMs.size(); ++i) {
        const double nominal = static_cast<double>(nominalMs[i]) - static_cast<double>(nominalMs[i - 1]);
        const double error = std::abs(instantsMs[i] - instantsMs[i - 1] - nominal);
        if (error > toleranceMs) off.push_back(error);
    }
    return off;
}

// Whether off (from IntervalsOffBy) looks like the machine holding the
// screen up now and then rather than a fault of the program.
inline bool HeldUpNowAndThen(const std::vector<double>& off) {
    constexpr std::size_t kFewIntervals = 4;
    return !off.empty() && off.size() <= kFewIntervals;
}
