#include "TransmissionClock.h"

#include <condition_variable>
#include <mutex>

namespace brivon {

bool SteadyTransmissionClock::WaitUntil(TimePoint deadline, std::stop_token stop) {
    // Nothing else wakes this wait: only the deadline or the stop request,
    // which notifies it through the token.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_until(lock, stop, deadline, [] { return false; });
    return stop.stop_requested();
}

}  // namespace brivon
