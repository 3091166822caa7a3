#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "DisplayModel.h"

namespace brivon {
namespace {

constexpr double k60Hz = 1000.0 / 60;

std::vector<double> Intervals(const std::vector<double>& instants) {
    std::vector<double> intervals;
    for (std::size_t i = 1; i < instants.size(); ++i) intervals.push_back(instants[i] - instants[i - 1]);
    return intervals;
}

// The countdown's three changes and a byte's gap change come before its
// first flip: flip f of a one-byte program is change 4 + f.
constexpr std::size_t kFirstFlipChange = 4;

std::vector<double> LateFlip(const DisplayModel& model, std::size_t flip, double lateMs) {
    std::vector<double> jitter(model.Changes().size(), 0.0);
    jitter.at(kFirstFlipChange + flip) = lateMs;
    return jitter;
}

TEST(JitterDistributionTest, InterpolatesBetweenItsQuantiles) {
    const JitterDistribution jitter({{0, 0}, {0.5, 1}, {1, 3}});
    const std::pair<double, double> cases[] = {{0, 0}, {0.25, 0.5}, {0.5, 1}, {0.75, 2}, {1, 3}, {-1, 0}, {2, 3}};
    for (const auto& [probability, lateMs] : cases)
        EXPECT_DOUBLE_EQ(jitter.Quantile(probability), lateMs) << probability;
}

TEST(JitterDistributionTest, ASeedGivesTheSameDrawsSpreadAsTheQuantilesSay) {
    const JitterDistribution jitter({{0, 0}, {0.5, 1}, {1, 3}});
    std::mt19937 first(7);
    std::mt19937 second(7);
    int belowMedian = 0;
    for (int i = 0; i < 2000; ++i) {
        const double drawn = jitter.Sample(first);
        ASSERT_DOUBLE_EQ(drawn, jitter.Sample(second));
        ASSERT_GE(drawn, 0);
        ASSERT_LE(drawn, 3);
        belowMedian += drawn < 1 ? 1 : 0;
    }
    EXPECT_NEAR(belowMedian, 1000, 100);
}

TEST(JitterDistributionTest, RejectsQuantilesThatDoNotRiseFromZeroToOne) {
    using Points = std::vector<JitterDistribution::Point>;
    const Points bad[] = {{{0, 0}},
                          {{0.1, 0}, {1, 1}},
                          {{0, 0}, {0.9, 1}},
                          {{0, 0}, {0.5, 2}, {1, 1}},
                          {{0, 0}, {0.5, 1}, {0.5, 1}, {1, 2}}};
    for (const Points& points : bad) EXPECT_THROW(JitterDistribution{points}, std::invalid_argument);
}

TEST(RefreshGridTest, FramesAtOrAfterAndNearestAnInstant) {
    const RefreshGrid grid{20, 5};  // presentations at ..., -15, 5, 25, 45, ...
    EXPECT_EQ(grid.FrameAtOrAfter(5), 0);
    EXPECT_EQ(grid.FrameAtOrAfter(5.01), 1);
    EXPECT_EQ(grid.FrameAtOrAfter(-10), 0);
    EXPECT_EQ(grid.NearestFrame(14.9), 0);
    EXPECT_EQ(grid.NearestFrame(15), 1) << "a tie goes to the later frame";
    EXPECT_EQ(grid.NearestFrame(-6), -1);
    EXPECT_DOUBLE_EQ(grid.Presentation(-1), -15);
}

TEST(DisplayChangesTest, EachStepsChangeBeforeItsPauseAndTheClosingFlips) {
    const std::vector<SignalStep> steps = BuildSignal(Program{0x00, 0x00});
    const std::vector<FramePacer::Change> changes = DisplayChanges(steps);
    ASSERT_EQ(changes.size(), 3u + 2 * 11);  // countdown; per byte a gap change and ten flips
    const auto expect = [&](std::size_t i, std::uint32_t atMs, bool flips, bool starts) {
        SCOPED_TRACE("change " + std::to_string(i));
        EXPECT_EQ(changes[i].nominalMs, atMs);
        EXPECT_EQ(changes[i].flips, flips);
        EXPECT_EQ(changes[i].startsTransmission, starts);
    };
    expect(0, 0, false, true);
    expect(2, 2000, false, false);
    expect(3, 3000, false, false);   // "Programming", gauge
    expect(4, 3050, true, false);    // start pulse
    expect(13, 3500, true, false);   // first byte's closing flip
    expect(14, 3500, false, false);  // second byte's gap: gauge only
    expect(15, 3550, true, false);
    std::vector<double> flipInstants;
    for (const FramePacer::Change& change : changes)
        if (change.flips) flipInstants.push_back(change.nominalMs);
    const std::vector<std::uint32_t> nominal = FlipInstants(steps);
    EXPECT_EQ(flipInstants, std::vector<double>(nominal.begin(), nominal.end()));
}

TEST(DeadlineSchedulingTest, AFlipAppearsAtTheFirstRefreshAtOrAfterItsRequest) {
    const RefreshGrid grid{20, 5};  // refreshes at 3045 and 3065
    const std::vector<FramePacer::Change> changes{{0, false, true}, {3040, true, false}};
    const std::pair<double, double> cases[] = {{0, 3045}, {4.9, 3045}, {5, 3045}, {5.1, 3065}, {24.9, 3065}};
    for (const auto& [lateMs, presentedMs] : cases) {
        const std::vector<double> jitter{0, lateMs};
        EXPECT_EQ(PresentFlips(changes, jitter, grid, Scheduling::Deadline), std::vector<double>{presentedMs})
            << "requested " << lateMs << " ms late";
    }
}

TEST(DeadlineSchedulingTest, ALateFlipMovesAloneLengtheningOneIntervalAndShorteningTheNext) {
    // 60 Hz from Start: every nominal flip (3050 + 50 k ms) falls on a refresh.
    const DisplayModel model(Program{0x00});
    const std::vector<double> presented =
        PresentFlips(model.Changes(), LateFlip(model, 4, 20), {k60Hz, 0}, Scheduling::Deadline);
    // Flip 4 requested at 3270 ms goes out at 3283.3 ms, the second refresh after its nominal 3250.
    const std::vector<double> expected{50, 50, 50, 50 + 2 * k60Hz, 50 - 2 * k60Hz, 50, 50, 50, 50};
    const std::vector<double> intervals = Intervals(presented);
    ASSERT_EQ(intervals.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(intervals[i], expected[i], 1e-6) << "interval " << i;
}

TEST(FramePacedSchedulingTest, IntervalsAreWholeFramesAt60HzWhateverThePhaseAndJitterBelowAFrame) {
    // 50 ms is 3 frames at 60 Hz and 100 ms 6: every interval comes out exact.
    const DisplayModel model(Program{0x05, 0xF0});
    const std::vector<std::uint32_t> nominal = FlipInstants(BuildSignal(Program{0x05, 0xF0}));
    const JitterDistribution belowAFrame({{0, 0}, {1, k60Hz - 0.01}});
    std::mt19937 random(11);
    for (const double phase : {0.0, 4.2, 9.9, 16.6}) {
        for (const bool jittered : {false, true}) {
            SCOPED_TRACE("phase " + std::to_string(phase) + (jittered ? ", jittered" : ""));
            const std::vector<double> jitter =
                model.DrawJitter(jittered ? belowAFrame : JitterDistribution::None(), random);
            const std::vector<double> presented =
                PresentFlips(model.Changes(), jitter, {k60Hz, phase}, Scheduling::FramePaced);
            ASSERT_EQ(presented.size(), nominal.size());
            for (std::size_t i = 1; i < nominal.size(); ++i)
                EXPECT_NEAR(presented[i] - presented[i - 1], nominal[i] - nominal[i - 1], 1e-6) << "interval " << i;
        }
    }
}

TEST(FramePacedSchedulingTest, AChangeLateForItsFrameLengthensOneIntervalByWholeFrames) {
    // The worker keeps one change handed over ahead: flip 4 is handed over
    // jitter after the tick that sent flip 2, and its frame, 100 ms (6
    // frames) after flip 2's, ticks 6 periods after that tick: later than
    // that, and it waits for the next tick. The intervals after it keep
    // their length, counted from where it went out.
    const DisplayModel model(Program{0x00});
    const std::pair<double, int> cases[] = {{99.9, 0}, {100.1, 1}, {116.6, 1}, {116.7, 2}};
    for (const auto& [lateMs, framesLate] : cases) {
        SCOPED_TRACE(std::to_string(lateMs) + " ms late");
        const std::vector<double> intervals =
            Intervals(PresentFlips(model.Changes(), LateFlip(model, 4, lateMs), {k60Hz, 7}, Scheduling::FramePaced));
        ASSERT_EQ(intervals.size(), 9u);
        for (std::size_t i = 0; i < intervals.size(); ++i)
            EXPECT_NEAR(intervals[i], 50 + (i == 3 ? framesLate * k60Hz : 0), 1e-6) << "interval " << i;
    }
}

TEST(SensorTest, APanelSlowerToDarkLengthensIntervalsItClosesAndShortensThoseItOpens) {
    // The first flip turns the watched point light, the second dark, ...
    const std::vector<double> presented{0, 50, 150, 200};
    const std::vector<double> seen = SeenInstants(presented, {2, 7});
    EXPECT_EQ(seen, (std::vector<double>{2, 57, 152, 207}));
    EXPECT_EQ(Intervals(seen), (std::vector<double>{55, 95, 55}));
}

TEST(ReceiveTest, CountsIntervalsOnTheWrongSideOfTheThresholdAndDecodes) {
    const Program program{0x00};
    const std::vector<std::uint32_t> nominal = FlipInstants(BuildSignal(program));
    std::vector<double> seen(nominal.begin(), nominal.end());
    const Reception exact = Receive(seen, nominal, program);
    EXPECT_TRUE(exact.decoded);
    EXPECT_EQ(exact.misreadIntervals, 0);
    EXPECT_EQ(exact.intervalErrorsMs, std::vector<double>(9, 0.0));

    seen[1] += 30;  // a start pulse of 80 ms, then a 20 ms bit
    const Reception late = Receive(seen, nominal, program);
    EXPECT_FALSE(late.decoded);
    EXPECT_EQ(late.misreadIntervals, 1);
    EXPECT_EQ(late.intervalErrorsMs[0], 30);
    EXPECT_EQ(late.intervalErrorsMs[1], -30);
    EXPECT_EQ(late.seenMs, seen);
}

TEST(DisplayModelTest, AFlipJustPastARefreshMisreadsUnderDeadlinesAndNotUnderFramePacing) {
    // 40 Hz with refreshes on every multiple of 25 ms; the panel turns dark
    // 10 ms slower than light. Flip 1 (to dark) is requested 1 ms late and
    // waits a whole frame: the 50 ms start pulse grows to 85 ms and the
    // 100 ms bit it opens, closed by a flip to light, shrinks to 65 ms.
    const DisplayModel model(Program{0x01});
    const RefreshGrid grid{25, 0};
    const PanelResponse panel{2, 12};
    const std::vector<double> jitter = LateFlip(model, 1, 1);

    const Reception deadline = model.Run(Scheduling::Deadline, grid, panel, jitter);
    EXPECT_EQ(deadline.misreadIntervals, 2);
    EXPECT_NEAR(deadline.intervalErrorsMs[0], 35, 1e-9);
    EXPECT_NEAR(deadline.intervalErrorsMs[1], -35, 1e-9);
    EXPECT_FALSE(deadline.decoded);

    // Whole frames (2 and 4), each off by the panel's asymmetry only.
    const Reception paced = model.Run(Scheduling::FramePaced, grid, panel, jitter);
    EXPECT_EQ(paced.misreadIntervals, 0);
    for (std::size_t i = 0; i < paced.intervalErrorsMs.size(); ++i)
        EXPECT_NEAR(paced.intervalErrorsMs[i], i % 2 == 0 ? 10 : -10, 1e-9) << "interval " << i;
    EXPECT_TRUE(paced.decoded);
}

TEST(DisplayModelTest, RoundingInstantsInsteadOfIntervalsCanShortenALongBitByAFrame) {
    // 48 Hz, refreshes 0.2 frame after Start: bit 0's flips, nominally at
    // 3100 and 3200 ms (148.6 and 153.4 frames), round to frames 149 and 153:
    // 83.3 ms, 73.3 ms with the panel slower to dark, read as a 0. Frame
    // pacing gives it 5 frames (104.2 ms) whatever the phase.
    const DisplayModel model(Program{0x01});
    const double period = 1000.0 / 48;
    const RefreshGrid grid{period, 0.2 * period};
    const PanelResponse panel{2, 12};
    const std::vector<double> jitter(model.Changes().size(), 0.0);

    const Reception nearest = model.Run(Scheduling::NearestFrame, grid, panel, jitter);
    EXPECT_NEAR(nearest.seenMs[2] - nearest.seenMs[1], 4 * period - 10, 1e-9);
    EXPECT_FALSE(nearest.decoded);

    const Reception paced = model.Run(Scheduling::FramePaced, grid, panel, jitter);
    EXPECT_NEAR(paced.seenMs[2] - paced.seenMs[1], 5 * period - 10, 1e-9);
    EXPECT_EQ(paced.misreadIntervals, 0);
    EXPECT_TRUE(paced.decoded);
}

TEST(DisplayModelTest, SendsATwoByteProgramEndToEnd) {
    const Program program{0xA5, 0x3C};
    const DisplayModel model(program);

    // On a 60 Hz grid from Start every nominal instant falls on a refresh.
    const Reception exact =
        model.Run(Scheduling::Deadline, {k60Hz, 0}, {0, 0}, std::vector<double>(model.Changes().size(), 0.0));
    const std::vector<std::uint32_t> nominal = FlipInstants(BuildSignal(program));
    ASSERT_EQ(exact.seenMs.size(), 20u);
    for (std::size_t i = 0; i < nominal.size(); ++i) EXPECT_NEAR(exact.seenMs[i], nominal[i], 1e-6) << "flip " << i;
    EXPECT_TRUE(exact.decoded);

    std::mt19937 random(3);
    for (const double hz : {40.0, 48.0, 60.0, 144.0}) {
        SCOPED_TRACE(std::to_string(hz) + " Hz");
        const Reception paced = model.Run(Scheduling::FramePaced, RefreshGrid::AtRate(hz, 3.7), {2, 12},
                                          model.DrawJitter(JitterDistribution::Loaded(), random));
        EXPECT_EQ(paced.seenMs.size(), 20u);
        EXPECT_EQ(paced.intervalErrorsMs.size(), 19u);
        EXPECT_EQ(paced.misreadIntervals, 0);
        EXPECT_TRUE(paced.decoded);
    }
}

TEST(StallPatternTest, StallsComeAtTheirRateWithTheirLengths) {
    std::mt19937 random(11);
    const StallPattern measured = StallPattern::Measured();
    const std::vector<Stall> stalls = measured.Draw(200'000, random);
    EXPECT_NEAR(static_cast<double>(stalls.size()), 200 * measured.RatePerSecond(), 40);
    for (std::size_t i = 0; i < stalls.size(); ++i) {
        EXPECT_GE(stalls[i].lengthMs, 10);
        EXPECT_LE(stalls[i].lengthMs, 90);
        if (i > 0) {
            EXPECT_GE(stalls[i].atMs, stalls[i - 1].atMs + stalls[i - 1].lengthMs) << "in order, apart";
        }
    }
    EXPECT_TRUE(StallPattern::None().Draw(200'000, random).empty());

    const Stall two[] = {{100, 20}, {200, 5}};
    EXPECT_EQ(Resume(two, 99), 99);
    EXPECT_EQ(Resume(two, 100), 120);
    EXPECT_EQ(Resume(two, 119.5), 120);
    EXPECT_EQ(Resume(two, 120), 120);
    EXPECT_EQ(Resume(two, 202), 205);
}

// A stall of the whole machine (program, display server, compositor) in the
// middle of a byte costs the device the byte, paced or not; the program's
// verdict, from the times it can know, sees every such loss. A stall in the
// countdown costs nothing and the verdict says so.
TEST(StallPatternTest, AStallInAByteIsLostAndCaughtAndOneInTheCountdownIsHarmless) {
    const DisplayModel model(Program{0x00, 0xFF});
    const std::vector<double> noJitter(model.Changes().size(), 0.0);
    const PanelResponse panel{2, 12};
    struct Case {
        const char* name;
        Stall stall;
        bool lost;
    };
    // Byte 1 (0x00) sends its flips from 3050 to 3500 ms.
    const Case cases[] = {
        {"in a 0 bit", {3190, 40}, true},
        {"in the countdown", {1500, 90}, false},
    };
    for (const Scheduling scheduling : {Scheduling::Deadline, Scheduling::FramePaced}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scheduling == Scheduling::Deadline ? ", deadlines" : ", paced"));
            const Stall stalls[] = {c.stall};
            const Reception reception = model.Run(scheduling, RefreshGrid::AtRate(60, 3), panel, noJitter, stalls);
            EXPECT_EQ(reception.decoded, !c.lost);
            for (const FlipTimeSource source : {FlipTimeSource::Presented, FlipTimeSource::Confirmed}) {
                const std::optional<MisreadRisk> risk = model.Verdict(reception, source);
                EXPECT_EQ(risk.has_value(), c.lost);
                if (risk) {
                    EXPECT_EQ(risk->byteIndex, 0u);
                }
            }
        }
    }
}

}  // namespace
}  // namespace brivon
