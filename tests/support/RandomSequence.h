#pragma once

#include <cstdint>
#include <random>

#include "Sequence.h"

namespace brivon {

// A sequence as the editor may save it: any model, a cycle of 1 to
// longestCycleSeconds whole seconds, repeat on or off, and on every output
// a random start state and up to a dozen distinct whole-second changes
// anywhere from 0 to the end of the cycle.
Sequence RandomSequence(std::mt19937& random, std::uint32_t longestCycleSeconds);

}  // namespace brivon
