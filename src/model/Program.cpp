#include "Program.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>
#include <utility>

namespace brivon {

namespace {

// The device counts whole seconds, whatever the editor's time step.
constexpr std::uint32_t kMsPerDeviceSecond = 1000;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kStepSize = 4;
constexpr std::size_t kSmallestProgram = kHeaderSize + kStepSize + 2;

std::uint8_t Low8(std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFFu); }

std::uint8_t Sum(std::span<const std::uint8_t> bytes) { return Low8(std::accumulate(bytes.begin(), bytes.end(), 0u)); }

void AppendStep(Program& program, std::uint32_t seconds, std::uint8_t states) {
    program.push_back(Low8(seconds >> 16));
    program.push_back(Low8(seconds >> 8));
    program.push_back(Low8(seconds));
    program.push_back(states);
}

std::string Hex(std::uint32_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    text += digits[(value >> 4) & 0xFu];
    text += digits[value & 0xFu];
    return text;
}

}  // namespace

Program CompileProgram(std::span<const ChangeList* const> outputs, std::uint32_t cycleMs, bool repeat) {
    // (change time, the outputs that toggle then), by time. Changes of
    // several outputs at one millisecond share one step. A sorted vector
    // takes 8 bytes a change where a map took a tree node, which counts for
    // files of a million changes.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> toggles;
    std::size_t changeCount = 0;
    for (const ChangeList* output : outputs) changeCount += output->Changes().size();
    toggles.reserve(changeCount);
    std::uint8_t states = 0;
    std::uint8_t bit = 0x01;
    for (const ChangeList* output : outputs) {
        for (const TimeValue& change : output->Changes()) toggles.emplace_back(change.ms, bit);
        if (output->InitialState()) states |= bit;
        bit = static_cast<std::uint8_t>(bit << 1);
    }
    std::sort(toggles.begin(), toggles.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        if (kept > 0 && toggles[kept - 1].first == toggles[i].first)
            toggles[kept - 1].second |= toggles[i].second;
        else
            toggles[kept++] = toggles[i];
    }
    toggles.resize(kept);

    const auto changeTimes = static_cast<std::uint32_t>(toggles.size());
    Program program{kProgramStartMark, 0x00, Low8(changeTimes + (repeat ? 1u : 2u)), 0x00};
    if (toggles.empty()) {
        AppendStep(program, 0, states);
    } else {
        std::uint32_t previousSeconds = 0;
        for (const auto& [timeMs, mask] : toggles) {
            const std::uint32_t seconds = timeMs / kMsPerDeviceSecond;
            AppendStep(program, seconds - previousSeconds, states);
            states ^= mask;
            previousSeconds = seconds;
        }
        // The lists never hold a change beyond their cycle; should the cycle
        // given here be shorter, the state after the last change is held for
        // no time rather than for a wrapped-around duration.
        const std::uint32_t cycleSeconds = cycleMs / kMsPerDeviceSecond;
        AppendStep(program, cycleSeconds > previousSeconds ? cycleSeconds - previousSeconds : 0, states);
        if (!repeat) AppendStep(program, 0, states);
    }
    program.push_back(Sum(std::span(program).subspan(2)));
    program[1] = Low8(static_cast<std::uint32_t>(program.size() - 2));
    program.push_back(Sum(std::span(program).subspan(1)));
    return program;
}

Program CompileProgram(const Sequence& sequence) {
    std::vector<const ChangeList*> outputs;
    outputs.reserve(sequence.outputs.size());
    for (const ChangeList& output : sequence.outputs) outputs.push_back(&output);
    return CompileProgram(outputs, sequence.cycle.ms, sequence.repeat);
}

DecodeResult DecodeProgram(std::span<const std::uint8_t> program) {
    const std::size_t size = program.size();
    auto fail = [](std::string why) { return DecodeResult(Failure::Because(std::move(why))); };
    if (size < kSmallestProgram)
        return fail("program of " + std::to_string(size) + " bytes is shorter than the " +
                    std::to_string(kSmallestProgram) + " bytes of one step");
    if (program[0] != kProgramStartMark)
        return fail("start mark is " + Hex(program[0]) + ", expected " + Hex(kProgramStartMark));
    if ((size - kSmallestProgram) % kStepSize != 0)
        return fail("program of " + std::to_string(size) + " bytes does not hold whole 4-byte steps");
    const std::uint8_t expectedLength = Low8(static_cast<std::uint32_t>(size - 3));
    if (program[1] != expectedLength)
        return fail("length byte is " + Hex(program[1]) + ", expected " + Hex(expectedLength) + " for " +
                    std::to_string(size) + " bytes");
    if (program[3] != 0) return fail("reserved byte is " + Hex(program[3]) + ", expected 0x00");
    const std::uint8_t c1 = Sum(program.subspan(2, size - 4));
    if (program[size - 2] != c1) return fail("checksum C1 is " + Hex(program[size - 2]) + ", expected " + Hex(c1));
    const std::uint8_t c2 = Sum(program.subspan(1, size - 2));
    if (program[size - 1] != c2) return fail("checksum C2 is " + Hex(program[size - 1]) + ", expected " + Hex(c2));

    const std::size_t stepCount = (size - kSmallestProgram) / kStepSize + 1;
    const std::uint8_t countByte = program[2];
    DecodedProgram decoded;
    std::vector<ProgramStep>& steps = decoded.steps;
    std::uint64_t startSeconds = 0;
    for (std::size_t i = 0; i < stepCount; ++i) {
        const auto step = program.subspan(kHeaderSize + i * kStepSize, kStepSize);
        const std::uint32_t duration = std::uint32_t{step[0]} << 16 | std::uint32_t{step[1]} << 8 | step[2];
        steps.push_back({static_cast<std::uint32_t>(startSeconds), duration, step[3]});
        startSeconds += duration;
    }
    if (startSeconds > std::numeric_limits<std::uint32_t>::max())
        return fail("steps last longer than 4,294,967,295 seconds");

    if (stepCount == 1) {
        // The single step of a sequence without changes: only the step count
        // tells whether it repeats.
        if (countByte != 1 && countByte != 2)
            return fail("step count is " + std::to_string(countByte) + " for a single step, expected 1 or 2");
        decoded.repeats = countByte == 1;
    } else {
        if (countByte != Low8(static_cast<std::uint32_t>(stepCount)))
            return fail("step count is " + std::to_string(countByte) + " for " + std::to_string(stepCount) + " steps");
        // A cycle that runs once ends in a step of no duration repeating the
        // state before it. The closing step of a repeating cycle never looks
        // like that: when it lasts 0 seconds it follows a change, which always
        // changes the state.
        const ProgramStep& last = steps.back();
        const ProgramStep& beforeLast = steps[stepCount - 2];
        decoded.repeats = !(last.durationSeconds == 0 && last.outputStates == beforeLast.outputStates);
    }
    return decoded;
}

}  // namespace brivon
