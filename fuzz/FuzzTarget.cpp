#include "FuzzTarget.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "TimeValue.h"

namespace brivon::fuzz {

namespace {

// Thread CPU time rather than wall time, so that a busy machine does not
// turn a fast input into a slow one.
constexpr double kSlowInputMs = 100.0;

double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

void PrepareFuzzing() { SetTimeStep(kSecondStepMs); }

int RunFuzzInput(Check check, const std::uint8_t* data, std::size_t size) {
    const double started = CpuMilliseconds();
    const Problems problems = check({data, size});
    const double spent = CpuMilliseconds() - started;
    for (const std::string& problem : problems)
        std::fprintf(stderr, "==fuzz== broken invariant: %s\n", problem.c_str());
    if (spent > kSlowInputMs)
        std::fprintf(stderr, "==fuzz== slow input: %.1f ms of CPU time for %zu bytes\n", spent, size);
    if (!problems.empty() || spent > kSlowInputMs) std::abort();
    return 0;
}

}  // namespace brivon::fuzz
