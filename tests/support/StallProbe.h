#pragma once

#include <atomic>
#include <cstdio>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// Watches for the machine stalling: a thread that sleeps 1 ms at a time and
// notes every wake-up more than 10 ms late. These virtual machines pause as
// a whole now and then (every thread and process alike, the X server
// included), so a test that judges wall-clock time runs one beside its
// measurement and tells a stall from a fault of the program.
class StallProbe {
public:
    static constexpr std::chrono::milliseconds kNoticedLateness{10};

    // Starts watching at once.
    StallProbe();
    ~StallProbe();
    StallProbe(const StallProbe&) = delete;
    StallProbe& operator=(const StallProbe&) = delete;

    // The wake-ups more than kNoticedLateness late so far, in ms late.
    std::vector<double> Stalls() const;
    // The worst of them; 0 when there was none.
    double WorstMs() const;

private:
    void Watch();

    std::atomic<bool> watching{true};
    mutable std::mutex mutex;
    std::vector<double> stalls;  // guarded by mutex
    std::thread thread;
};

// What one undisturbed attempt measured, or why there was none.
template <class Measured>
struct Undisturbed {
    std::optional<Measured> value;
    std::string skipReason;  // when value is empty
};

// Runs measure (which returns what it measured) beside a stall probe; when
// the probe saw a stall longer than toleranceMs, or measure itself found
// its run disturbed (it puts the reason in the string it is given), runs it
// again, up to three times in all. The caller asserts on the value and,
// when every attempt was disturbed, skips with the reason:
//
//     auto run = MeasureUndisturbed<Flips>(10, "the transmission", [&](std::string& disturbed) { ... });
//     if (!run.value) GTEST_SKIP() << run.skipReason;
//
// A fatal failure inside measure ends the attempts at once.
template <class Measured>
Undisturbed<Measured> MeasureUndisturbed(double toleranceMs, const std::string& during,
                                         const std::function<Measured(std::string& disturbed)>& measure) {
    constexpr int kAttempts = 3;
    Undisturbed<Measured> result;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::string disturbed;
        std::optional<Measured> measured;
        double worstMs = 0;
        {
            StallProbe probe;
            measured = measure(disturbed);
            worstMs = probe.WorstMs();
        }
        if (::testing::Test::HasFatalFailure()) return result;
        if (disturbed.empty() && worstMs > toleranceMs)
            disturbed = "machine stalled " + std::to_string(static_cast<int>(worstMs)) + " ms during " + during;
        if (disturbed.empty()) {
            result.value = std::move(measured);
            return result;
        }
        std::printf("attempt %d of %d disturbed: %s\n", attempt, kAttempts, disturbed.c_str());
        result.skipReason = disturbed;
    }
    result.skipReason += " (each of " + std::to_string(kAttempts) + " attempts was disturbed)";
    return result;
}
