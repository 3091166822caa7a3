#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FramePacer.h"

namespace brivon {
namespace {

constexpr double k60Hz = 1000.0 / 60;

TEST(FramesForIntervalTest, NearestWholeFramesTiesAwayFromTheBitThreshold) {
    struct Case {
        double nominalMs;
        double hz;
        bool betweenFlips;
        int frames;
    };
    const Case cases[] = {
        {50, 60, true, 3},    {100, 60, true, 6}, {1000, 60, false, 60}, {50, 59.94, true, 3}, {100, 59.94, true, 6},
        {50, 40, true, 2},    {100, 40, true, 4}, {50, 48, true, 2},     {100, 48, true, 5},  // 2.4 and 4.8 frames
        {50, 75, true, 4},    {100, 75, true, 8}, {50, 144, true, 7},                         // 3.75, 7.5, 7.2
        {100, 144, true, 14},                                                                 // 14.4
        {50, 50, true, 2},    {100, 50, true, 5}, {150, 20, true, 3},                         // ties: 2.5 frames
        {50, 30, true, 1},    {100, 30, true, 3},                                             // tie: 1.5 frames
        {100, 15, true, 2},   {120, 16, true, 2},                     // ties above the threshold
        {50, 10, true, 1},    {0, 60, true, 1},   {0, 60, false, 0},  // never two flips in a frame
        {5, 60, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nominalMs) + " ms at " + std::to_string(c.hz) + " Hz");
        EXPECT_EQ(FramesForInterval(c.nominalMs, 1000 / c.hz, c.betweenFlips), c.frames);
    }
}

// Frames presented every period from phaseMs on; each frame takes the changes
// that are due in it, in order, as the dialog's frame callback does. Returns
// the presentation time of every change.
std::vector<double> Present(FramePacer& pacer, const std::vector<FramePacer::Change>& changes, double periodMs,
                            double phaseMs) {
    std::vector<double> presented;
    double frame = phaseMs;
    for (const FramePacer::Change& change : changes) {
        while (!pacer.IsDue(change, frame, periodMs)) frame += periodMs;
        pacer.Presented(change, frame);
        presented.push_back(frame);
    }
    return presented;
}

TEST(FramePacerTest, FlipsGoOutWholeFramesApartCountedFromThePreviousFlip) {
    // A countdown status at Start, a status and gauge change at 1000 ms, then
    // flips 50, 100 and 50 ms apart, and a gauge change at the last flip.
    const std::vector<FramePacer::Change> changes{
        {0, false, true},    {1000, false, false}, {1050, true, false},  {1100, true, false},
        {1200, true, false}, {1250, true, false},  {1250, false, false},
    };
    for (const double hz : {60.0, 48.0, 144.0}) {
        SCOPED_TRACE(std::to_string(hz) + " Hz");
        const double period = 1000 / hz;
        FramePacer pacer;
        const std::vector<double> at = Present(pacer, changes, period, 3.25);
        EXPECT_DOUBLE_EQ(at[0], 3.25) << "Start goes out in the next frame";
        EXPECT_NEAR(at[1] - at[0], FramesForInterval(1000, period, false) * period, 1e-6);
        EXPECT_NEAR(at[2] - at[0], FramesForInterval(1050, period, true) * period, 1e-6);
        EXPECT_NEAR(at[3] - at[2], FramesForInterval(50, period, true) * period, 1e-6);
        EXPECT_NEAR(at[4] - at[3], FramesForInterval(100, period, true) * period, 1e-6);
        EXPECT_NEAR(at[5] - at[4], FramesForInterval(50, period, true) * period, 1e-6);
        EXPECT_DOUBLE_EQ(at[6], at[5]) << "a change at the flip's instant goes out with it";
    }
}

TEST(FramePacerTest, AFlipThatMissedItsFrameLengthensOneIntervalOnly) {
    FramePacer pacer;
    pacer.Presented({0, false, true}, 0);
    pacer.Presented({3050, true, false}, 3050);
    // The next flip is due 50 ms (3 frames) later; it reaches the frame
    // callback only two frames after that.
    const FramePacer::Change late{3100, true, false};
    EXPECT_FALSE(pacer.IsDue(late, 3050 + 2 * k60Hz, k60Hz));
    EXPECT_TRUE(pacer.IsDue(late, 3050 + 3 * k60Hz, k60Hz));
    EXPECT_TRUE(pacer.IsDue(late, 3050 + 5 * k60Hz, k60Hz)) << "past its frame: at once";
    pacer.Presented(late, 3050 + 5 * k60Hz);
    const FramePacer::Change next{3200, true, false};
    EXPECT_DOUBLE_EQ(*pacer.Target(next, k60Hz), 3050 + 11 * k60Hz) << "100 ms after the late flip, as presented";
}

TEST(FramePacerTest, ATargetWithinHalfAFrameIsDueSoDriftingPresentationsKeepTheirFrame) {
    FramePacer pacer;
    pacer.Presented({0, false, true}, 1000);
    const FramePacer::Change flip{50, true, false};
    ASSERT_DOUBLE_EQ(*pacer.Target(flip, k60Hz), 1050);
    EXPECT_TRUE(pacer.IsDue(flip, 1050 - 0.49 * k60Hz, k60Hz));
    EXPECT_FALSE(pacer.IsDue(flip, 1050 - 0.51 * k60Hz, k60Hz));
}

TEST(FramePacerTest, ANewTransmissionAnchorsAnew) {
    FramePacer pacer;
    pacer.Presented({0, false, true}, 0);
    pacer.Presented({3050, true, false}, 3050);
    const FramePacer::Change start{0, false, true};
    EXPECT_FALSE(pacer.Target(start, k60Hz).has_value());
    EXPECT_TRUE(pacer.IsDue(start, 4000, k60Hz));
    pacer.Presented(start, 4000);
    EXPECT_DOUBLE_EQ(*pacer.Target({1000, false, false}, k60Hz), 5000);
}

}  // namespace
}  // namespace brivon
