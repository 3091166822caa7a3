/*
 * A thread started in the constructor sleeps 1 ms at a time and records, under the mutex, each
 * wake-up later than kNoticedLateness; the destructor clears the flag and joins it.
 */
#include "StallProbe.h"

#include <algorithm>

// thread is declared last, so the flag, mutex and list already exist when Watch starts running.
StallProbe::StallProbe() : thread([this] { Watch(); }) {}

StallProbe::~StallProbe() {
    watching = false;
    thread.join();
}

std::vector<double> StallProbe::Stalls() const {
    std::lock_guard lock(mutex);
    return stalls;
}

double StallProbe::WorstMs() const {
    std::lock_guard lock(mutex);
    return stalls.empty() ? 0.0 : *std::max_element(stalls.begin(), stalls.end());
}

void StallProbe::Watch() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kNap = std::chrono::milliseconds(1);
    while (watching) {
        const auto due = Clock::now() + kNap;
        std::this_thread::sleep_for(kNap);
        const double lateMs = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
        if (lateMs > kNoticedLateness.count()) {
            std::lock_guard lock(mutex);
            stalls.push_back(lateMs);
        }
    }
}
