#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <numeric>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "FakeTransmission.h"
#include "NamedCase.h"
#include "Signal.h"

namespace brivon::testing {
namespace {

// Two bytes, so that a Stop can fall on a byte's last bit with a byte still
// to come: 0x56 has the bits 0,1,1,0,1,0,1,0 (least significant first).
const Program kTwoBytes{0x56, 0x01};
constexpr int kTwoBytesPauses = 3 + 20;
// One change per step, the two bytes' closing flips and the final reset.
constexpr int kTwoBytesPosts = kTwoBytesPauses + 2 + 1;
// Pause 12 is the first byte's last bit, 22 the last byte's.
constexpr int kFirstByteLastBitPause = 12;

// What an uninterrupted transmission of program shows, from its Start.
Events CompleteTransmission(const Program& program) {
    WorkerRig rig(program);
    rig.Launch();
    EXPECT_TRUE(rig.Transmit());
    return rig.recorder.Snapshot();
}

// The changes run on a GUI thread that is slower than the worker: the worker
// waits for each one before its pause.
TEST(TransmissionOrderTest, CountsDownThenSendsTheByteAsTenTimedFlips) {
    WorkerRig rig({0x56});
    rig.Launch();
    ASSERT_TRUE(rig.Transmit());

    const Events expected{
        "status countdown 3",
        "progress 0",
        "pause 1000",
        "status countdown 2",
        "pause 1000",
        "status countdown 1",
        "pause 1000",
        "status programming",
        "progress 1",
        "pause 50",  // gap, no flip
        "flip",
        "progress 2",
        "pause 50",  // start pulse
        "flip",
        "progress 3",
        "pause 50",  // bit 0 = 0
        "flip",
        "progress 4",
        "pause 100",  // bit 1 = 1
        "flip",
        "progress 5",
        "pause 100",  // bit 2 = 1
        "flip",
        "progress 6",
        "pause 50",  // bit 3 = 0
        "flip",
        "progress 7",
        "pause 100",  // bit 4 = 1
        "flip",
        "progress 8",
        "pause 50",  // bit 5 = 0
        "flip",
        "progress 9",
        "pause 100",  // bit 6 = 1
        "flip",
        "progress 10",
        "pause 50",  // bit 7 = 0
        "flip",      // closes the byte
        "status done",
        "label Start",
        "reset",
    };
    EXPECT_EQ(rig.recorder.Snapshot(), expected);
    EXPECT_FALSE(rig.worker.IsRunning());
}

class DeadlineTest : public ::testing::TestWithParam<int> {};

// Whatever a repaint costs, every pause ends at its nominal instant after
// Start: the flips keep their nominal spacing and the transmission its
// length, instead of growing by the cost at every flip.
TEST_P(DeadlineTest, PausesEndAtTheirNominalInstantsWhateverTheRepaintsCost) {
    // The shortest program a device takes, with a byte of no and one of all ones.
    const Program program{0x56, 0x07, 0x01, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x5C, 0x62};
    WorkerRig rig(program);
    rig.view.flipCost = std::chrono::milliseconds(GetParam());
    rig.Launch();
    ASSERT_TRUE(rig.Transmit());

    const std::vector<double> flips = rig.recorder.FlipTimes();
    ASSERT_EQ(flips.size(), 100u);
    const std::vector<std::uint32_t> nominal = FlipInstants(BuildSignal(program));
    ASSERT_EQ(nominal.size(), flips.size());
    for (std::size_t i = 0; i < flips.size(); ++i) EXPECT_DOUBLE_EQ(flips[i], nominal[i] + GetParam()) << "flip " << i;
    EXPECT_DOUBLE_EQ(flips.front(), 3050.0 + GetParam());

    // A byte takes 500 ms plus 50 ms per one-bit: 0x00 500 ms, 0xFF 900 ms.
    EXPECT_DOUBLE_EQ(flips[40] - flips[30], 500.0);
    EXPECT_DOUBLE_EQ(flips[60] - flips[50], 900.0);
    int ones = 0;
    for (const std::uint8_t byte : program) ones += __builtin_popcount(byte);
    EXPECT_DOUBLE_EQ(rig.clock.Deadlines().back(), 3000.0 + 500.0 * program.size() + 50.0 * ones);

    EXPECT_EQ(DecodeFlips(flips).value, program);
    const Events events = rig.recorder.Snapshot();
    EXPECT_EQ(Count(events, "progress 100"), 1);
    EXPECT_EQ(Events(events.end() - 3, events.end()), (Events{"status done", "label Start", "reset"}));
}

INSTANTIATE_TEST_SUITE_P(RepaintCostMs, DeadlineTest, ::testing::Values(0, 7));

// A hook for the fake clock's pauses or the fake GUI thread's changes that
// presses Stop, noted as "Stop", at the one numbered at.
std::function<void(int)> PressStopAt(WorkerRig& rig, int at) {
    return [&rig, at](int index) {
        if (index != at) return;
        rig.recorder.Add("Stop");
        rig.worker.Stop();
    };
}

struct StopCase : NamedCase {
    int pause;  // the pause during which Stop is pressed
    bool closingFlip;
};

class StopTest : public ::testing::TestWithParam<StopCase> {};

// Stop is noticed once the step in progress is over, a byte's last bit
// included its closing flip; then the panel returns to its first layout and
// nothing else changes.
TEST_P(StopTest, EndsAfterTheCurrentStepAndResetsThePanel) {
    const StopCase& stop = GetParam();
    WorkerRig rig(kTwoBytes);
    rig.clock.onPause = PressStopAt(rig, stop.pause);
    rig.Launch();
    ASSERT_TRUE(rig.Transmit());

    const Events events = rig.recorder.Snapshot();
    EXPECT_EQ(After(events, "Stop"), stop.closingFlip ? (Events{"flip", "reset"}) : (Events{"reset"}));
    EXPECT_EQ(Count(events, "pause 1000") + Count(events, "pause 50") + Count(events, "pause 100"), stop.pause + 1);
    EXPECT_EQ(Count(events, "status done"), 0);
    EXPECT_EQ(Count(events, "label Start"), 0);
    if (stop.pause < 3) {
        EXPECT_EQ(Count(events, "flip"), 0) << "the panel flipped during the countdown";
    }
    EXPECT_FALSE(rig.worker.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(During, StopTest,
                         ::testing::Values(StopCase{"FirstCountdownSecond", 0, false},
                                           StopCase{"LastCountdownSecond", 2, false}, StopCase{"Gap", 3, false},
                                           StopCase{"StartPulse", 4, false}, StopCase{"ADataBit", 7, false},
                                           StopCase{"AByteLastBit", kFirstByteLastBitPause, true},
                                           StopCase{"TheLastBit", kTwoBytesPauses - 1, true}),
                         CaseName());

struct RestartCase : NamedCase {
    int stopPause;          // -1: let the first transmission finish
    bool startInSamePause;  // Start again before the worker sees the Stop
};

class RestartTest : public ::testing::TestWithParam<RestartCase> {};

// A new Start sends the whole program again: new countdown, gauge from 0.
TEST_P(RestartTest, StartsAgainFromTheFirstByte) {
    const RestartCase& restart = GetParam();
    const Events complete = CompleteTransmission(kTwoBytes);

    WorkerRig rig(kTwoBytes);
    rig.clock.onPause = [&](int pause) {
        if (pause != restart.stopPause) return;
        rig.worker.Stop();
        if (restart.startInSamePause) {
            rig.recorder.Add("Start again");
            rig.worker.Start();
        }
    };
    rig.Launch();
    ASSERT_TRUE(rig.Transmit());
    if (!restart.startInSamePause) {
        rig.recorder.Add("Start again");
        ASSERT_TRUE(rig.Transmit());
    } else {
        ASSERT_TRUE(rig.recorder.WaitFor("reset", 2));
    }

    // Stopped within the step, the first transmission still ends with the
    // panel reset before the second begins.
    Events expected = restart.startInSamePause ? Events{"reset"} : Events{};
    expected.insert(expected.end(), complete.begin(), complete.end());
    EXPECT_EQ(After(rig.recorder.Snapshot(), "Start again"), expected);
    EXPECT_FALSE(rig.worker.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(After, RestartTest,
                         ::testing::Values(RestartCase{"Done", -1, false}, RestartCase{"StopInTheCountdown", 1, false},
                                           RestartCase{"StopInAByte", 7, false},
                                           RestartCase{"StopAndStartWithinOneStep", 7, true}),
                         CaseName());

struct LateStopCase : NamedCase {
    int post;  // the change that the Stop reaches the GUI thread before
    Events afterStop;
};

class LateStopTest : public ::testing::TestWithParam<LateStopCase> {};

// A Stop that reaches the GUI thread just before a change the worker posted
// earlier: that change's texts and gauge value are dropped, so the status
// the Stop set stays and the gauge stays where it was; its flip still runs.
TEST_P(LateStopTest, ChangesOfAStoppedTransmissionLeaveTheTextsAlone) {
    const LateStopCase& late = GetParam();
    WorkerRig rig(kTwoBytes);
    rig.gui.beforeChange = PressStopAt(rig, late.post);
    rig.Launch();
    ASSERT_TRUE(rig.Transmit());

    EXPECT_EQ(After(rig.recorder.Snapshot(), "Stop"), late.afterStop);
    EXPECT_FALSE(rig.worker.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Before, LateStopTest,
                         ::testing::Values(LateStopCase{"TheFirstGap", 3, {"pause 50", "reset"}},
                                           LateStopCase{"TheStartPulse", 4, {"flip", "pause 50", "reset"}},
                                           LateStopCase{"TheEnd", kTwoBytesPosts - 2, {"flip", "reset"}}),
                         CaseName());

// The dialog closing in the middle of the transmission: the worker returns
// at once and never touches the view again, whether it is pausing or waiting
// for a change that the GUI thread (busy closing the dialog) never runs.
class ExitRequestTest : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(ExitRequestTest, ReturnsPromptlyWithoutTouchingTheViewAgain) {
    const auto [duringPause, index] = GetParam();
    WorkerRig rig(kTwoBytes);
    if (duringPause)
        rig.clock.endlessPause = index;
    else
        rig.gui.heldPost = index;
    rig.Launch();
    rig.worker.Start();
    // Wait until the worker is blocked: in a pause that never ends by itself,
    // or waiting for a change that never runs.
    ASSERT_TRUE(rig.recorder.WaitUntil([&](const Events& events) {
        if (!duringPause) return Count(events, "held") == 1;
        int pauses = 0;
        for (const std::string& event : events) pauses += event.starts_with("pause ");
        return pauses == index + 1;
    }));

    rig.recorder.Add("exit");
    rig.worker.RequestExit();
    rig.Join();
    EXPECT_EQ(After(rig.recorder.Snapshot(), "exit"), Events{});
}

std::string StepName(const ::testing::TestParamInfo<std::tuple<bool, int>>& testInfo) {
    return (std::get<0>(testInfo.param) ? "Pause" : "Change") + std::to_string(std::get<1>(testInfo.param));
}
INSTANTIATE_TEST_SUITE_P(DuringPause, ExitRequestTest,
                         ::testing::Combine(::testing::Values(true), ::testing::Range(0, kTwoBytesPauses)), StepName);
INSTANTIATE_TEST_SUITE_P(WaitingForTheGuiThread, ExitRequestTest,
                         ::testing::Combine(::testing::Values(false), ::testing::Range(0, kTwoBytesPosts)), StepName);

// Events of one kind: the worker's hand-overs ("paced ...") or what the view
// was told.
Events HandOvers(const Events& events, bool wanted = true) {
    Events kept;
    for (const std::string& event : events)
        if (event.starts_with("paced ") == wanted) kept.push_back(event);
    return kept;
}

// Paced by the display's frames, the worker hands each change over with its
// nominal instant and never pauses: the GUI thread holds each change until
// its frame. The view sees what it sees under deadlines, without pauses.
TEST(FramePacedTest, HandsOverEveryChangeWithItsInstantAndNeverPauses) {
    const Program program{0x56, 0x01};
    WorkerRig rig(program);
    rig.gui.pacesByFrames = true;
    rig.Launch();
    ASSERT_TRUE(rig.Transmit());

    const Events events = rig.recorder.Snapshot();
    const Events handOvers = HandOvers(events);
    EXPECT_EQ(
        Events(handOvers.begin(), handOvers.begin() + 6),
        (Events{"paced 0 start", "paced 1000", "paced 2000", "paced 3000", "paced 3050 flip", "paced 3100 flip"}));
    EXPECT_EQ(handOvers.back(), "paced 4250 flip");  // 3000 + 700 + 550
    Events deadlineView = CompleteTransmission(program);
    std::erase_if(deadlineView, [](const std::string& event) { return event.starts_with("pause"); });
    EXPECT_EQ(HandOvers(events, false), deadlineView);

    // The instants handed over with the flips are the signal's.
    std::vector<double> flipInstants;
    for (const std::string& event : handOvers)
        if (event.ends_with(" flip")) flipInstants.push_back(std::stod(event.substr(6)));
    const std::vector<std::uint32_t> nominal = FlipInstants(BuildSignal(program));
    EXPECT_EQ(flipInstants, std::vector<double>(nominal.begin(), nominal.end()));
    EXPECT_EQ(DecodeFlips(flipInstants).value, program);
}

// Before each change runs, the next one is already handed over: a late
// wake-up of the worker never costs a frame, and a byte's closing flip and
// the next byte's gap (one instant) can go out in one frame.
TEST(FramePacedTest, KeepsTheNextChangeHandedOverBeforeEachRuns) {
    WorkerRig rig(kTwoBytes);
    rig.gui.pacesByFrames = true;
    // Every paced change but the last; the last is followed by the reset.
    constexpr int kPacedChanges = 3 + 20 + 2;
    std::vector<int> nextMissing;  // fake GUI thread only
    rig.gui.beforeChange = [&](int post) {
        // One miss is enough: each costs the whole patience.
        if (post >= kPacedChanges - 1 || !nextMissing.empty()) return;
        const bool nextHandedOver =
            rig.recorder.WaitUntil([&](const Events& events) { return HandOvers(events).size() >= post + 2u; });
        if (!nextHandedOver) nextMissing.push_back(post);
    };
    rig.Launch();
    ASSERT_TRUE(rig.Transmit());
    EXPECT_EQ(nextMissing, std::vector<int>{});
    EXPECT_EQ(HandOvers(rig.recorder.Snapshot()).size(), static_cast<std::size_t>(kPacedChanges));
}

// Stop, pressed while a change waits for its frame: that change and the one
// handed over after it still run (their flips, not their texts), then the
// panel is reset; a dialog closing while a change waits ends the worker at
// once.
TEST(FramePacedTest, StopAndExitWhileAChangeWaitsForItsFrame) {
    {
        WorkerRig rig(kTwoBytes);
        rig.gui.pacesByFrames = true;
        rig.gui.beforeChange = [&](int post) {
            if (post != 5) return;  // the first data bit's flip
            ASSERT_TRUE(rig.recorder.WaitUntil([](const Events& events) { return HandOvers(events).size() == 7; }));
            rig.recorder.Add("Stop");
            rig.worker.Stop();
        };
        rig.Launch();
        ASSERT_TRUE(rig.Transmit());
        EXPECT_EQ(After(rig.recorder.Snapshot(), "Stop"), (Events{"flip", "flip", "reset"}));
        EXPECT_FALSE(rig.worker.IsRunning());
    }
    WorkerRig rig(kTwoBytes);
    rig.gui.pacesByFrames = true;
    rig.gui.heldPost = 5;
    rig.Launch();
    rig.worker.Start();
    // The worker waits for the held change, having handed over the next;
    // the one before it has run.
    ASSERT_TRUE(rig.recorder.WaitFor("held"));
    ASSERT_TRUE(rig.recorder.WaitFor("progress 2"));
    ASSERT_TRUE(rig.recorder.WaitFor("paced 3150 flip"));
    rig.recorder.Add("exit");
    rig.worker.RequestExit();
    rig.Join();
    EXPECT_EQ(After(rig.recorder.Snapshot(), "exit"), Events{});
}

// Whether a transmission follows the display's frames is decided at its
// Start: stopped at a byte's last bit and started again at once where the
// frames can now be followed, the stopped transmission's closing flip and
// reset still go out as it was sending, drawn at once; only the new one is
// paced by frames.
TEST(FramePacedTest, AStartRightAfterAStopKeepsEachTransmissionsPacing) {
    WorkerRig rig(kTwoBytes);
    rig.view.recordsDrawing = true;
    rig.clock.onPause = [&](int pause) {
        if (pause != kFirstByteLastBitPause) return;
        rig.worker.Stop();
        rig.gui.pacesByFrames = true;
        rig.recorder.Add("Start again");
        rig.worker.Start();
    };
    rig.Launch();
    rig.worker.Start();
    // The second reset, and how it was drawn.
    ASSERT_TRUE(rig.recorder.WaitUntil(
        [](const Events& events) { return Count(events, "reset") == 2 && events.back() != "reset"; }));

    const Events events = After(rig.recorder.Snapshot(), "Start again");
    const auto restart = std::find(events.begin(), events.end(), "paced 0 start");
    ASSERT_NE(restart, events.end());
    EXPECT_EQ(Events(events.begin(), restart), (Events{"flip", "drawn at once", "reset", "drawn at once"}));
    const Events restarted(restart, events.end());
    EXPECT_EQ(Count(restarted, "drawn at once"), 0);
    EXPECT_EQ(Count(restarted, "drawn in frame"), Count(restarted, "flip") + 1);
}

// The real clock: a pause lasts until its deadline, and a stop request ends
// it at once, whether it comes before or during the pause.
TEST(SteadyClockTest, APauseEndsAtItsDeadline) {
    SteadyTransmissionClock clock;
    std::stop_source stop;
    const auto deadline = clock.Now() + 80ms;
    EXPECT_FALSE(clock.WaitUntil(deadline, stop.get_token()));
    const auto ended = clock.Now();
    EXPECT_GE(ended, deadline);
    EXPECT_LT(ended - deadline, 1s);
}

// Long enough for a pause to end at its deadline only if the stop request
// is missed.
constexpr std::chrono::minutes kLongPause{1};

TEST(SteadyClockTest, AStopRequestedDuringAPauseEndsIt) {
    SteadyTransmissionClock clock;
    std::stop_source stop;
    const auto start = clock.Now();
    std::thread stopper([&] {
        // Time for the pause to begin; the request must end it wherever it is.
        constexpr std::chrono::milliseconds kWhileThePauseLasts{100};
        std::this_thread::sleep_for(kWhileThePauseLasts);
        stop.request_stop();
    });
    EXPECT_TRUE(clock.WaitUntil(start + kLongPause, stop.get_token()));
    stopper.join();
    EXPECT_LT(clock.Now() - start, kPatience);
}

TEST(SteadyClockTest, AStopRequestedBeforeAPauseEndsItAtOnce) {
    SteadyTransmissionClock clock;
    std::stop_source stop;
    stop.request_stop();
    const auto start = clock.Now();
    EXPECT_TRUE(clock.WaitUntil(start + kLongPause, stop.get_token()));
    EXPECT_LT(clock.Now() - start, kPatience);
}

// Processor time the thread has used so far.
std::chrono::nanoseconds CpuTime(std::thread::native_handle_type thread) {
    clockid_t clock;
    timespec time{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &time) != 0) {
        ADD_FAILURE() << "cannot read the thread's processor time";
        return {};
    }
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// Idle, before the first Start and after a transmission, the worker sleeps:
// it uses (almost) no processor time, reads no clock, changes nothing, and
// still starts when asked and ends when told.
TEST(TransmissionIdleTest, WaitsWithoutUsingTheProcessor) {
    Recorder recorder;
    FakeClock clock(recorder);
    FakeView view(recorder, clock);
    FakeGuiQueue gui(recorder);
    TransmissionWorker worker(view, gui, clock);
    worker.SetProgram({0x56});
    std::thread thread([&] { worker.Run(); });

    // Idle time is what is measured: the worker must stay still through it.
    constexpr auto kIdlePeriod = 300ms;
    const auto idleCpu = [&] {
        const int reads = clock.Reads();
        const std::size_t events = recorder.Snapshot().size();
        const auto before = CpuTime(thread.native_handle());
        std::this_thread::sleep_for(kIdlePeriod);
        EXPECT_EQ(clock.Reads(), reads);
        EXPECT_EQ(recorder.Snapshot().size(), events);
        return CpuTime(thread.native_handle()) - before;
    };
    // A spinning loop would use most of the idle period.
    EXPECT_LT(idleCpu(), 30ms) << "idle before the first Start";

    worker.Start();
    EXPECT_TRUE(recorder.WaitFor("reset"));
    EXPECT_LT(idleCpu(), 30ms) << "idle after a transmission";

    worker.RequestExit();
    thread.join();
    gui.End();
}

}  // namespace
}  // namespace brivon::testing
