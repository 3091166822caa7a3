// The queue that carries the worker's changes to the GUI thread.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <numeric>
#include <thread>
#include <vector>

#include "WxTestHarness.h"

#include "PlatformDisplay.h"
#include "WxGuiQueue.h"

namespace brivon {

namespace {

class WxGuiQueueTest : public WxTest {
protected:
    wxEvtHandler window;
    FlipRecorder recorder{[] { return false; }};
    WxGuiQueue queue{window, recorder};
};

TEST_F(WxGuiQueueTest, RunsChangesFromAnotherThreadOnTheGuiThreadInOrder) {
    constexpr int kChanges = 200;
    const std::thread::id guiThread = std::this_thread::get_id();
    std::vector<int> ran;  // GUI thread only
    std::atomic<int> elsewhere{0};
    std::thread worker([&] {
        for (int i = 0; i < kChanges; ++i)
            queue.Post([&, i] {
                if (std::this_thread::get_id() != guiThread) ++elsewhere;
                ran.push_back(i);
            });
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == kChanges; }));
    std::vector<int> inOrder(kChanges);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(ran, inOrder);
    EXPECT_EQ(elsewhere, 0);
}

// The worker posts with a lock held that the change takes: a change run
// inside Post would deadlock.
TEST_F(WxGuiQueueTest, NeverRunsAChangeAtOnce) {
    bool ran = false;
    queue.Post([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(PumpUntil([&] { return ran; }));
}

TEST_F(WxGuiQueueTest, RunsNoChangeOnceClosed) {
    int ran = 0;
    queue.Post([&] { ++ran; });
    queue.Post([&] { ++ran; });
    queue.Close();
    ASSERT_TRUE(PumpPastQueued(window));
    EXPECT_EQ(ran, 0) << "queued before the close";

    queue.Post([&] { ++ran; });
    ASSERT_TRUE(PumpPastQueued(window));
    EXPECT_EQ(ran, 0) << "posted after the close";
}

// A display whose frames the test draws one by one, or never.
class StepFrameClock final : public FrameClock {
public:
    explicit StepFrameClock(bool frameTimingKnown) : available(frameTimingKnown) {}

    bool Available() const override { return available; }
    void Start(std::function<void(const DisplayFrame&)> frameCallback, std::function<void()> paintedCallback) override {
        onFrame = std::move(frameCallback);
        onPainted = std::move(paintedCallback);
    }
    void Stop() override { onFrame = nullptr; }
    Presentation PresentationOf(std::int64_t counter) const override {
        // The compositor shows each frame 5 ms after it began, and reports
        // it one frame later.
        if (counter >= lastCounter) return {};
        return {true, counter * kPeriod + 5};
    }
    std::optional<double> RefreshPeriodMs() const override { return kPeriod; }

    bool Running() const { return static_cast<bool>(onFrame); }
    // A frame begins, is drawn and handed to the display server.
    void Frame(std::int64_t counter) {
        lastCounter = counter;
        if (onFrame) onFrame({counter * kPeriod, kPeriod, counter});
        if (onPainted) onPainted();
    }

    static constexpr double kPeriod = 1000.0 / 60;

private:
    bool available;
    std::function<void(const DisplayFrame&)> onFrame;
    std::function<void()> onPainted;
    std::int64_t lastCounter = -1;
};

class PacedQueueTest : public WxTest {
protected:
    wxEvtHandler window;
    FlipRecorder recorder{SyncDisplay};
    StepFrameClock* frames = nullptr;  // owned by the queue

    std::unique_ptr<WxGuiQueue> MakeQueue(bool frameClockAvailable) {
        auto clock = std::make_unique<StepFrameClock>(frameClockAvailable);
        frames = clock.get();
        return std::make_unique<WxGuiQueue>(window, recorder, std::move(clock));
    }
};

// Paced changes wait for their frames; a plain change posted after them
// (the reset at the end) waits behind them; the frame clock runs only while
// something waits, and until the flips' presentations are reported.
TEST_F(PacedQueueTest, RunsEachChangeInItsFrameAndTheRestBehindThem) {
    const auto queue = MakeQueue(true);
    ASSERT_TRUE(queue->UsePacing(true));
    EXPECT_TRUE(queue->PacesByFrames());
    std::vector<std::string> ran;
    std::thread worker([&] {
        queue->PostPaced({0, false, true}, true, [&] { ran.push_back("countdown"); });
        queue->PostPaced({50, true, false}, true, [&] { ran.push_back("flip"); });
        queue->Post([&] { ran.push_back("reset"); });
    });
    worker.join();
    ASSERT_TRUE(PumpPastQueued(window));
    EXPECT_TRUE(ran.empty()) << "ran before any frame";
    ASSERT_TRUE(frames->Running());

    frames->Frame(10);
    EXPECT_EQ(ran, (std::vector<std::string>{"countdown"}));
    frames->Frame(12);
    EXPECT_EQ(ran.size(), 1u) << "50 ms are 3 frames";
    frames->Frame(13);
    EXPECT_EQ(ran, (std::vector<std::string>{"countdown", "flip", "reset"}));

    EXPECT_TRUE(frames->Running()) << "stopped before the flip's presentation was reported";
    frames->Frame(14);
    EXPECT_FALSE(frames->Running());
    ASSERT_EQ(recorder.Flips().size(), 1u);
    EXPECT_EQ(recorder.Flips()[0].frameCounter, 13);
    EXPECT_DOUBLE_EQ(*recorder.Flips()[0].presentedMs, 13 * StepFrameClock::kPeriod + 5);
    // Drawn in frame 13's paint and confirmed by the X server after it;
    // settled once its presentation came.
    EXPECT_TRUE(recorder.Flips()[0].confirmedMs.has_value());
    EXPECT_EQ(recorder.Verdict().Settled(), 1u);
}

// A window that gets no frames (hidden, or the compositor stopped drawing
// it) must not leave the worker waiting for ever: the changes run anyway.
TEST_F(PacedQueueTest, ChangesRunWhenTheFramesStop) {
    const auto queue = MakeQueue(true);
    ASSERT_TRUE(queue->UsePacing(true));
    int ran = 0;
    queue->PostPaced({0, false, true}, true, [&] { ++ran; });
    queue->PostPaced({50, true, false}, true, [&] { ++ran; });
    EXPECT_TRUE(PumpUntil([&] { return ran == 2; }, std::chrono::milliseconds(2000)));
}

// Without a frame clock now (the window not on the screen yet), or with
// pacing not wanted, paced changes run like any other.
TEST_F(PacedQueueTest, WithoutFramesPacedChangesRunAsPosted) {
    for (const auto& [available, wanted] : {std::pair{false, true}, std::pair{true, false}}) {
        const auto queue = MakeQueue(available);
        EXPECT_FALSE(queue->UsePacing(wanted));
        const bool byFrames = queue->PacesByFrames();
        EXPECT_FALSE(byFrames);
        std::vector<int> ran;
        queue->PostPaced({0, false, true}, byFrames, [&] { ran.push_back(1); });
        queue->PostPaced({50, true, false}, byFrames, [&] { ran.push_back(2); });
        EXPECT_TRUE(PumpUntil([&] { return ran.size() == 2; }));
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));
        EXPECT_FALSE(frames->Running());
    }
}

// A Start right after a Stop switches pacing on while the stopped
// transmission's last changes are still on their way: they keep the
// schedule it began with and run at once, and its flip is recorded as drawn
// at once; the new transmission's changes wait for their frames.
TEST_F(PacedQueueTest, PacingSwitchedOnLeavesTheStoppedTransmissionsChangesAlone) {
    const auto queue = MakeQueue(true);
    recorder.ExpectTransmission(1);
    const bool stoppedByFrames = queue->UsePacing(false);
    std::vector<std::string> ran;
    queue->PostPaced({0, false, true}, stoppedByFrames, [&] { ran.push_back("countdown"); });
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == 1; }));

    const bool restartedByFrames = queue->UsePacing(true);
    ASSERT_TRUE(restartedByFrames);
    queue->PostPaced({50, true, false}, stoppedByFrames, [&] { ran.push_back("late flip"); });
    queue->Post([&] { ran.push_back("reset"); });
    queue->PostPaced({0, false, true}, restartedByFrames, [&] { ran.push_back("restart"); });
    ASSERT_TRUE(PumpPastQueued(window));
    EXPECT_EQ(ran, (std::vector<std::string>{"countdown", "late flip", "reset"}));
    ASSERT_EQ(recorder.Flips().size(), 1u);
    EXPECT_EQ(recorder.Flips()[0].frameCounter, -1) << "drawn at once";
    frames->Frame(10);
    EXPECT_EQ(ran.back(), "restart");
}

}  // namespace

}  // namespace brivon
