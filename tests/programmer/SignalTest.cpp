/*
 * Checks the signal builder, the flip extraction and the decoder against one another. BuildSignal
 * turns a program into timed steps: a three-second countdown, then ten steps per byte.
 * FlipInstants keeps the instants at which the panel flips, and DecodeFlips reads bytes back from
 * them. Several tests chain all three, so any program must survive the round trip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "Signal.h"

namespace brivon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Milliseconds between consecutive instants, starting from origin.
std::vector<std::uint32_t> Intervals(std::uint32_t origin, const std::vector<std::uint32_t>& instants) {
    // Each interval is measured from the previous instant, so origin 3000 and instants {3050,
    // 3100} give {50, 50}.
    std::vector<std::uint32_t> intervals;
    for (const std::uint32_t instant : instants) {
        intervals.push_back(instant - origin);
        origin = instant;
    }
    return intervals;
}

// DecodeFlips takes fractional milliseconds, so whole-millisecond instants are widened before
// decoding.
std::vector<double> AsDouble(const std::vector<std::uint32_t>& instants) {
    return std::vector<double>(instants.begin(), instants.end());
}

TEST(SignalTest, ATenByteProgramCountsDownThenSendsTenStepsPerByte) {
    const Bytes program{0x56, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x05, 0x06, 0x13};
    const std::vector<SignalStep> steps = BuildSignal(program);
    // Three countdown steps, plus ten steps for each of the ten bytes, gives 103.
    ASSERT_EQ(steps.size(), 3u + 100u);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // During the countdown the counter runs -3, -2, -1 while the status shows the seconds
        // left: 3, 2, 1.
        EXPECT_EQ(steps[i].counter, i - 3);
        EXPECT_EQ(steps[i].status, (TransmissionStatus{TransmissionStatus::Kind::Countdown, 3 - i}));
        EXPECT_EQ(steps[i].pauseMs, 1000u);
        EXPECT_EQ(steps[i].endsAtMs, 1000u * (i + 1));
        EXPECT_FALSE(steps[i].flipBefore || steps[i].flipAfter);
    }
    EXPECT_EQ(steps[0].progress, 0);
    EXPECT_EQ(steps[3].status, TransmissionStatus{TransmissionStatus::Kind::Programming});

    int progress = 0;
    for (std::size_t i = 3; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const SignalStep& step = steps[i];
        // Step 3 is counter 0 of byte 0 and step 12 is counter 9 of byte 0, so every byte spans
        // ten consecutive steps.
        const int counter = static_cast<int>((i - 3) % 10);
        EXPECT_EQ(step.counter, counter);
        EXPECT_EQ(step.byteIndex, (i - 3) / 10);
        EXPECT_EQ(step.progress, ++progress);
        // Counter 0 is the gap, with no flip before it. Counters 1 to 9 flip before, and counter 9
        // also flips after to close the byte, which makes ten flips per byte.
        EXPECT_EQ(step.flipBefore, counter != 0);
        EXPECT_EQ(step.flipAfter, counter == 9);
        EXPECT_EQ(step.done, i == steps.size() - 1);
        if (i > 3) {
            EXPECT_FALSE(step.status);
        }
    }
    EXPECT_EQ(steps.back().progress, 100);

    const std::vector<std::uint32_t> flips = FlipInstants(steps);
    ASSERT_EQ(flips.size(), 100u);
    // The first flip comes at the 3000 ms countdown plus the 50 ms gap.
    EXPECT_EQ(flips.front(), 3050u);
    EXPECT_EQ(flips.back(), steps.back().endsAtMs);
}

TEST(SignalTest, AByteTakesFiveHundredMsPlusFiftyPerOneBit) {
    // 0x56 has four one bits, so it takes 500 + 4 × 50 = 700 ms; 0xFF has eight, giving 900 ms.
    for (const auto& [byte, ms] : {std::pair<std::uint8_t, std::uint32_t>{0x00, 500}, {0xFF, 900}, {0x56, 700}}) {
        SCOPED_TRACE(static_cast<int>(byte));
        const std::vector<SignalStep> steps = BuildSignal(Bytes{byte});
        EXPECT_EQ(steps.back().endsAtMs - 3000, ms);
        // An even number of flips leaves the panel as it started.
        EXPECT_EQ(FlipInstants(steps).size(), 10u);
    }
}

TEST(SignalTest, TheStartMarkIsSentLeastSignificantBitFirst) {
    const std::vector<std::uint32_t> flips = FlipInstants(BuildSignal(Bytes{0x56}));
    // gap, start pulse, then bits 0 to 7 of 01010110
    EXPECT_EQ(Intervals(3000, flips), (std::vector<std::uint32_t>{50, 50, 50, 100, 100, 50, 100, 50, 100, 50}));
}

TEST(SignalTest, AnEmptyProgramOnlyCountsDown) {
    const std::vector<SignalStep> steps = BuildSignal(Bytes{});
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps.back().done);
    EXPECT_TRUE(FlipInstants(steps).empty());
}

TEST(SignalTest, TheDeviceReadsBackWhatWasSent) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_real_distribution<double> jitter(-5.0, 5.0);
    for (int round = 0; round < 100; ++round) {
        // Programs are 1 to 127 bytes long.
        Bytes program(1 + random() % 127);
        for (std::uint8_t& byte : program) byte = static_cast<std::uint8_t>(anyByte(random));
        const std::vector<std::uint32_t> flips = FlipInstants(BuildSignal(program));
        EXPECT_EQ(DecodeFlips(AsDouble(flips)).value, program);

        // Each flip's repaint comes on top of its pause and the scheduler adds
        // its own jitter; 50 and 100 ms stay on their sides of the threshold.
        std::vector<double> late;
        // A drift of 2 ms per flip plus up to 5 ms of jitter either way moves each interval by at
        // most 12 ms.
        for (std::size_t i = 0; i < flips.size(); ++i) late.push_back(flips[i] + 2.0 * i + jitter(random));
        const Outcome<Bytes> decoded = DecodeFlips(late);
        ASSERT_TRUE(decoded.ok) << decoded.failure.reason;
        EXPECT_EQ(decoded.value, program);
    }
}

TEST(SignalTest, FlipsThatAreNotWholeBytesDecodeToNothingAndSayWhy) {
    const std::vector<double> flips = AsDouble(FlipInstants(BuildSignal(Bytes{0x56, 0xA5})));
    // Two bytes make 20 flips; dropping the last one leaves 19.
    EXPECT_EQ(DecodeFlips(std::vector<double>(flips.begin(), flips.end() - 1)).failure,
              Failure::Because("19 flips are not ten for each byte"));
    const Outcome<Bytes> nothing = DecodeFlips(std::vector<double>{});
    // No flips decode successfully to no bytes.
    EXPECT_TRUE(nothing.ok);
    EXPECT_EQ(nothing.value, Bytes{});

    std::vector<double> longStartPulse = flips;
    // Flip 10 ends byte 1's gap; moving it 60 ms earlier stretches the start pulse after it from
    // 50 to 110 ms.
    longStartPulse[10] -= 60;
    EXPECT_EQ(DecodeFlips(longStartPulse).failure, Failure::Because("byte 1 has no start pulse"));
    std::vector<double> backwards = flips;
    // After the swap, flip 5 comes earlier than flip 4, and the message names the later index.
    std::swap(backwards[4], backwards[5]);
    EXPECT_EQ(DecodeFlips(backwards).failure, Failure::Because("flip 5 goes back in time"));
}

}  // namespace
}  // namespace brivon
