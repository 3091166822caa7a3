#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ChangeList.h"
#include "Outcome.h"
#include "Sequence.h"

namespace brivon {

using Program = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kProgramStartMark = 0x56;

// Compiles the outputs (output i is bit i of each state byte) into the
// device's checksummed byte program, in whole seconds. Two changes of one
// output at the same moment toggle it twice and so cancel out.
Program CompileProgram(std::span<const ChangeList* const> outputs, std::uint32_t cycleMs, bool repeat);
Program CompileProgram(const Sequence& sequence);

// One step as the device runs it.
struct ProgramStep {
    std::uint32_t startSeconds;
    std::uint32_t durationSeconds;
    std::uint8_t outputStates;  // bit i set: output i ON
};

struct DecodedProgram {
    std::vector<ProgramStep> steps;
    bool repeats = true;
};

// The program read back, or why it is corrupt.
using DecodeResult = Outcome<DecodedProgram>;

// Checks the start mark, the length, the length byte, the reserved byte, both
// checksums and the step count, then reads the steps back. On failure error
// says what is wrong and program is empty.
DecodeResult DecodeProgram(std::span<const std::uint8_t> program);

}  // namespace brivon
