#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ChangeList.h"
#include "TimeValue.h"

namespace brivon {

// Sets the process-wide time step for one test and puts the previous one back.
class ScopedTimeStep {
public:
    explicit ScopedTimeStep(std::uint32_t ms) : previous(TimeStep()) { SetTimeStep(ms); }
    ~ScopedTimeStep() { SetTimeStep(previous); }
    ScopedTimeStep(const ScopedTimeStep&) = delete;
    ScopedTimeStep& operator=(const ScopedTimeStep&) = delete;

private:
    std::uint32_t previous;
};

inline TimeValue Seconds(std::uint32_t s) { return TimeValue(s * 1000); }

// A list on a cycle of cycleSeconds with changes at whole seconds, added one
// by one as the editor adds them.
inline ChangeList ListOf(std::uint32_t cycleSeconds, std::initializer_list<std::uint32_t> changeSeconds,
                         bool initialState = false) {
    ChangeList list;
    list.SetCycleTime(Seconds(cycleSeconds), false);
    list.SetInitialState(initialState);
    for (const std::uint32_t s : changeSeconds) list.AddChange(Seconds(s));
    return list;
}

// The change times in whole seconds, for compact expectations.
inline std::vector<std::uint32_t> SecondsOf(const ChangeList& list) {
    std::vector<std::uint32_t> seconds;
    for (const TimeValue& change : list.Changes()) seconds.push_back(change.ms / 1000);
    return seconds;
}

}  // namespace brivon
