#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace brivon {

// The time base of a transmission: a steady clock, and a wait that ends at
// a deadline on it or as soon as the worker is told to end.
class TransmissionClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~TransmissionClock() = default;

    virtual TimePoint Now() = 0;
    // Called with lock held on wake's mutex: waits on wake until deadline or
    // until interrupted() holds, and returns interrupted().
    virtual bool WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                           const std::function<bool()>& interrupted) = 0;
};

class SteadyTransmissionClock final : public TransmissionClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    bool WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                   const std::function<bool()>& interrupted) override {
        return wake.wait_until(lock, deadline, interrupted);
    }
};

}  // namespace brivon
