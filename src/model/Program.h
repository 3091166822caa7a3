#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ChangeList.h"
#include "Sequence.h"

namespace brivon {

using Program = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kProgramStartMark = 0x56;

// Compiles the outputs (output i is bit i of each state byte) into the
// device's checksummed byte program.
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

struct DecodeResult {
    bool ok = false;
    std::string error;  // why the program is corrupt, when !ok
    DecodedProgram program;
};

// Checks the start mark, the length byte and both checksums, then reads the
// steps back.
DecodeResult DecodeProgram(std::span<const std::uint8_t> program);

}  // namespace brivon
