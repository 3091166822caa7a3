/*
 * Tests CompileProgram, which turns a Sequence into device bytes, and DecodeProgram, which reads
 * them back into timed steps with output bits. A program is a 4-byte header, 4 bytes per step and
 * two closing checksums. Compiled bytes are checked against fixed programs, step counts and the
 * 256 wrap. Decoded steps are checked against the change lists second by second, and corrupted
 * programs must be refused with a reason.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "ModelTestSupport.h"
#include "Program.h"
#include "RandomSequence.h"
#include "Sequence.h"
#include "WorkedExample.h"

namespace brivon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The fixture keeps the time step at 1000 for every test, so changes fall on whole seconds unless
// a test narrows it.
class ProgramTest : public ::testing::Test {
protected:
    ScopedTimeStep secondSteps{1000};

    // Output 0 changing at 1 s, 2 s, ... n s on a cycle long enough for them.
    static Sequence WithChangeTimes(std::uint32_t n, bool repeat) {
        // The cycle is one second longer than the last change, so a change at n s still lies
        // inside it.
        Sequence sequence = Sequence::ForDevice(0, Seconds(n + 1));
        sequence.repeat = repeat;
        for (std::uint32_t s = 1; s <= n; ++s) sequence.outputs[0].AddChange(Seconds(s));
        return sequence;
    }
};

// Recomputes both checksums after a test has changed a byte on purpose.
void Reseal(Bytes& program) {
    // The second-to-last byte is the sum of bytes 2 to size-3, and the last byte is the sum of
    // bytes 1 to size-2, both cut to 8 bits. The second sum takes in the first checksum, so the
    // order matters.
    const std::size_t size = program.size();
    program[size - 2] = static_cast<std::uint8_t>(std::accumulate(program.begin() + 2, program.end() - 2, 0u));
    program[size - 1] = static_cast<std::uint8_t>(std::accumulate(program.begin() + 1, program.end() - 1, 0u));
}

// WorkedExampleProgram gives the expected bytes for both repeat settings.
TEST_F(ProgramTest, CompilesTheWorkedExamples) {
    EXPECT_EQ(CompileProgram(WorkedExample(true)), WorkedExampleProgram(true));
    EXPECT_EQ(CompileProgram(WorkedExample(false)), WorkedExampleProgram(false));
}

TEST_F(ProgramTest, WithoutChangesOneStepHoldsTheInitialStates) {
    Sequence sequence = Sequence::ForDevice(1, Seconds(60));
    sequence.outputs[0].SetInitialState(true);
    sequence.outputs[2].SetInitialState(true);
    sequence.repeat = true;
    // Ten bytes hold one step. The two programs differ in the byte at index 2, which is 1 with
    // repeat on and 2 with it off, and so in both checksums.
    EXPECT_EQ(CompileProgram(sequence), (Bytes{0x56, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x05, 0x06, 0x13}));
    sequence.repeat = false;
    EXPECT_EQ(CompileProgram(sequence), (Bytes{0x56, 0x07, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05, 0x07, 0x15}));
}

TEST_F(ProgramTest, ChangesAtOneMillisecondShareAStep) {
    Sequence sequence = Sequence::ForDevice(0, Seconds(60));
    sequence.outputs[0].AddChange(Seconds(10));
    sequence.outputs[3].AddChange(Seconds(10));
    const Bytes program = CompileProgram(sequence);
    // The two changes at 10 s merge into one step, so there are two steps: 4 + 8 + 2 = 14 bytes.
    ASSERT_EQ(program.size(), 14u);  // one step for the change, one closing step
    // Skipping the 4 header bytes and the 2 checksums leaves just the step bytes.
    EXPECT_EQ(Bytes(program.begin() + 4, program.end() - 2), (Bytes{0, 0, 10, 0x00, 0, 0, 50, 0x09}));
}

TEST_F(ProgramTest, ChangesWithinOneSecondGiveAStepOfNoDuration) {
    // A 1 ms time step lets the second change fall at 10.5 s, within the same whole second as the
    // first.
    ScopedTimeStep milliseconds(1);
    Sequence sequence = Sequence::ForDevice(0, TimeValue(60'000));
    sequence.outputs[0].AddChange(TimeValue(10'000));
    sequence.outputs[1].AddChange(TimeValue(10'500));
    const Bytes program = CompileProgram(sequence);
    // The changes at 10 s and 10.5 s end up in separate steps, the first lasting 0 s, because the
    // device counts only whole seconds.
    EXPECT_EQ(Bytes(program.begin() + 4, program.end() - 2), (Bytes{0, 0, 10, 0x00, 0, 0, 0, 0x01, 0, 0, 50, 0x03}));
}

TEST_F(ProgramTest, AChangeAtZeroGivesAFirstStepOfNoDuration) {
    Sequence sequence = Sequence::ForDevice(0, Seconds(60));
    sequence.outputs[1].SetInitialState(true);
    sequence.outputs[1].AddChange(Seconds(0));
    const Bytes program = CompileProgram(sequence);
    EXPECT_EQ(Bytes(program.begin() + 4, program.end() - 2), (Bytes{0, 0, 0, 0x02, 0, 0, 60, 0x00}));
}

TEST_F(ProgramTest, AnOutputThatStaysOnIsOnInEveryStep) {
    Sequence sequence = WorkedExample(false);
    sequence.outputs[3].SetInitialState(true);
    const DecodeResult decoded = DecodeProgram(CompileProgram(sequence));
    ASSERT_TRUE(decoded.ok) << decoded.failure.Message();
    // Bit i of outputStates is output i, so 0x08 is output 3.
    for (const ProgramStep& step : decoded.value.steps) EXPECT_TRUE(step.outputStates & 0x08);
}

TEST_F(ProgramTest, ThirtyStepsFitTheDeviceAndThirtyOneDoNot) {
    // 29 changes plus a closing step make 30 steps: 4 × 30 + 6 = 126 bytes. With repeat off one
    // more step is added, so 28 changes reach the same size. One step more gives 130 bytes.
    EXPECT_EQ(CompileProgram(WithChangeTimes(29, true)).size(), 126u);
    EXPECT_EQ(CompileProgram(WithChangeTimes(28, false)).size(), 126u);
    EXPECT_EQ(CompileProgram(WithChangeTimes(30, true)).size(), 130u);
    EXPECT_EQ(CompileProgram(WithChangeTimes(29, false)).size(), 130u);
}

TEST_F(ProgramTest, LengthStepCountAndChecksumsWrapAt256) {
    // Output 0 ON for 255 s, then OFF for 255 s: the checksums overflow.
    Sequence sequence = Sequence::ForDevice(0, Seconds(510));
    sequence.outputs[0].SetInitialState(true);
    sequence.outputs[0].AddChange(Seconds(255));
    EXPECT_EQ(CompileProgram(sequence),
              (Bytes{0x56, 0x0B, 0x02, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0xFF, 0x00, 0x01, 0x0D}));

    // 256 change times: 257 steps, 1034 bytes.
    const Bytes big = CompileProgram(WithChangeTimes(256, true));
    // 256 changes make 257 steps, and 4 × 257 + 6 = 1034 bytes.
    ASSERT_EQ(big.size(), 4u * 257 + 6);
    // The length byte counts the bytes after the first three, and it wraps to 1031 mod 256.
    EXPECT_EQ(big[1], (1034 - 3) % 256);
    // The step count also wraps, so 257 is stored as 1. Decoding must still find all 257 steps
    // from the actual length.
    EXPECT_EQ(big[2], 257 % 256);
    const DecodeResult decoded = DecodeProgram(big);
    ASSERT_TRUE(decoded.ok) << decoded.failure.Message();
    EXPECT_EQ(decoded.value.steps.size(), 257u);
}

TEST_F(ProgramTest, DecodeReadsStepsWithTheirStartAndTheRepeatSetting) {
    struct Case {
        const char* what;
        Sequence sequence;
        std::vector<ProgramStep> steps;
        bool repeats;
    };
    Sequence atCycleEnd = Sequence::ForDevice(0, Seconds(60));
    atCycleEnd.outputs[2].AddChange(Seconds(60));
    Sequence atCycleEndOnce = atCycleEnd;
    atCycleEndOnce.repeat = false;
    Sequence still = Sequence::ForDevice(0, Seconds(60));
    Sequence stillOnce = still;
    stillOnce.repeat = false;
    // With repeat off the decoder shows one extra 0 s step at the cycle end holding the last
    // states. A program with no changes decodes as a single 0 s step whatever the setting.
    const Case cases[] = {
        {"worked example", WorkedExample(true), {{0, 10, 0x02}, {10, 10, 0x03}, {20, 40, 0x00}}, true},
        {"worked example, once",
         WorkedExample(false),
         {{0, 10, 0x02}, {10, 10, 0x03}, {20, 40, 0x00}, {60, 0, 0x00}},
         false},
        {"a change at the cycle end", atCycleEnd, {{0, 60, 0x00}, {60, 0, 0x04}}, true},
        {"a change at the cycle end, once", atCycleEndOnce, {{0, 60, 0x00}, {60, 0, 0x04}, {60, 0, 0x04}}, false},
        {"no change", still, {{0, 0, 0x00}}, true},
        {"no change, once", stillOnce, {{0, 0, 0x00}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeResult decoded = DecodeProgram(CompileProgram(c.sequence));
        ASSERT_TRUE(decoded.ok) << decoded.failure.Message();
        EXPECT_EQ(decoded.value.repeats, c.repeats);
        ASSERT_EQ(decoded.value.steps.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(decoded.value.steps[i].startSeconds, c.steps[i].startSeconds) << i;
            EXPECT_EQ(decoded.value.steps[i].durationSeconds, c.steps[i].durationSeconds) << i;
            EXPECT_EQ(decoded.value.steps[i].outputStates, c.steps[i].outputStates) << i;
        }
    }
}

TEST_F(ProgramTest, DecodeRejectsACorruptProgramAndSaysWhy) {
    const Bytes good = CompileProgram(WorkedExample(false));
    struct Case {
        const char* what;
        Bytes program;
        const char* error;
    };
    // Resealing recomputes both checksums after the edit, so only the intended fault is reported.
    // Without it, the checksum check reports instead.
    auto changed = [&good](std::size_t at, std::uint8_t value, bool reseal) {
        Bytes program = good;
        program[at] = value;
        if (reseal) Reseal(program);
        return program;
    };
    // The worked example with repeat off has 4 steps and 22 bytes, so its length byte is 0x13 and
    // C1 and C2 sit at indices 20 and 21.
    const Case cases[] = {
        {"empty", {}, "shorter than the 10 bytes"},
        {"one step short of a step", Bytes(good.begin(), good.begin() + 9), "shorter than the 10 bytes"},
        {"start mark", changed(0, 0x55, false), "start mark is 0x55, expected 0x56"},
        {"a byte missing", Bytes(good.begin(), good.end() - 1), "does not hold whole 4-byte steps"},
        {"a step missing", Bytes(good.begin(), good.end() - 4), "length byte is 0x13, expected 0x0F"},
        {"length byte", changed(1, 0x14, true), "length byte is 0x14, expected 0x13"},
        {"C1", changed(20, 0x46, false), "checksum C1 is 0x46, expected 0x45"},
        {"C2", changed(21, 0x9E, false), "checksum C2 is 0x9E, expected 0x9D"},
        {"a step byte", changed(6, 0x0B, false), "checksum C1 is 0x45, expected 0x46"},
        {"reserved byte", changed(3, 0x01, true), "reserved byte is 0x01, expected 0x00"},
        {"step count", changed(2, 0x05, true), "step count is 5 for 4 steps"},
        {"single step count",
         [] {
             // A ten-byte single-step program whose count byte is 3, resealed so that the count is
             // the only fault.
             Bytes program{0x56, 0x07, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
             Reseal(program);
             return program;
         }(),
         "step count is 3 for a single step, expected 1 or 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeResult decoded = DecodeProgram(c.program);
        EXPECT_FALSE(decoded.ok);
        EXPECT_NE(decoded.failure.Message().find(c.error), std::string::npos) << decoded.failure.Message();
        // A failed decode must return no steps, not partial ones.
        EXPECT_TRUE(decoded.value.steps.empty());
    }
}

// The output states the device runs at second s of the cycle. A single step
// holds its states for the whole cycle.
std::uint8_t DeviceStatesAt(const DecodedProgram& program, std::uint32_t second) {
    // A single step has a duration of 0 when decoded, so it cannot be matched by time range and
    // instead holds for the whole cycle.
    if (program.steps.size() == 1) return program.steps.front().outputStates;
    for (const ProgramStep& step : program.steps)
        if (step.startSeconds <= second && second < step.startSeconds + step.durationSeconds) return step.outputStates;
    // Reaching here means the steps leave a gap in the cycle.
    ADD_FAILURE() << "no step holds second " << second;
    return 0;
}

// Random sequences compile to programs that run, second by second, what the
// change lists say. The device counts whole seconds, so a change anywhere in
// second s is in force during all of it: the expected state of second s is
// the list's state at its last millisecond. (The changes here are whole
// seconds, where that is the same as its first millisecond.)
TEST_F(ProgramTest, CompiledProgramsRunTheChangeLists) {
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        const Sequence sequence = RandomSequence(random, 600);
        // With a 1000 ms time step the cycle is whole seconds, so this division loses nothing.
        const std::uint32_t cycleSeconds = sequence.cycle.ms / 1000;
        SCOPED_TRACE("round " + std::to_string(round));

        const DecodeResult decoded = DecodeProgram(CompileProgram(sequence));
        ASSERT_TRUE(decoded.ok) << decoded.failure.Message();
        EXPECT_EQ(decoded.value.repeats, sequence.repeat);
        const ProgramStep& last = decoded.value.steps.back();
        // Only programs with more than one step must end exactly at the cycle's end. A single step
        // lasts 0 s.
        if (decoded.value.steps.size() > 1) {
            EXPECT_EQ(last.startSeconds + last.durationSeconds, cycleSeconds);
        }
        for (std::uint32_t second = 0; second < cycleSeconds; ++second) {
            std::uint8_t expected = 0;
            for (std::size_t i = 0; i < sequence.outputs.size(); ++i)
                if (sequence.outputs[i].StateAt(second * 1000 + 999)) expected |= static_cast<std::uint8_t>(1u << i);
            ASSERT_EQ(DeviceStatesAt(decoded.value, second), expected) << "second " << second;
        }
    }
}

}  // namespace
}  // namespace brivon
