#pragma once

#include <cstddef>
#include <cstdint>

#include "FuzzChecks.h"

namespace brivon::fuzz {

// Sets the editor's time step, as the program does at start-up.
void PrepareFuzzing();

// Runs one input through check as a libFuzzer target. A broken invariant,
// or an input that keeps the parsers busy for more than 100 ms of CPU time,
// is printed and aborts, so that libFuzzer saves the input.
int RunFuzzInput(Check check, const std::uint8_t* data, std::size_t size);

}  // namespace brivon::fuzz
