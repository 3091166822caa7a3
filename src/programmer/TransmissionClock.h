#pragma once

#include <chrono>
#include <stop_token>

namespace brivon {

// The time base of a transmission: a steady clock, and a wait that ends at
// a deadline on it or as soon as a stop is requested.
class TransmissionClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~TransmissionClock() = default;

    virtual TimePoint Now() = 0;
    // Waits until deadline or until stop is requested; returns whether stop
    // was requested.
    virtual bool WaitUntil(TimePoint deadline, std::stop_token stop) = 0;
};

class SteadyTransmissionClock final : public TransmissionClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    bool WaitUntil(TimePoint deadline, std::stop_token stop) override;
};

}  // namespace brivon
