// The queue that carries the worker's changes to the GUI thread.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <numeric>
#include <thread>
#include <vector>

#include "WxTestHarness.h"

#include "WxGuiQueue.h"

namespace brivon {

namespace {

class WxGuiQueueTest : public WxTest {
protected:
    wxEvtHandler window;
    WxGuiQueue queue{window};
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
        // A frame it did not show, or a compositor that reports no times:
        // the timings are complete without a presentation.
        if (!reportsPresentations || notShown.count(counter)) return {true, std::nullopt};
        return {true, counter * kPeriod + 5};
    }
    // Frames the compositor will report as not shown.
    std::set<std::int64_t> notShown;
    bool reportsPresentations = true;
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
    StepFrameClock* frames = nullptr;  // owned by the queue

    std::unique_ptr<WxGuiQueue> MakeQueue(bool frameClockAvailable) {
        auto clock = std::make_unique<StepFrameClock>(frameClockAvailable);
        frames = clock.get();
        return std::make_unique<WxGuiQueue>(window, std::move(clock));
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
        queue->PostPaced({0, false, true}, [&] { ran.push_back("countdown"); });
        queue->PostPaced({50, true, false}, [&] { ran.push_back("flip"); });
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
    ASSERT_EQ(queue->Flips().size(), 1u);
    EXPECT_EQ(queue->Flips()[0].frameCounter, 13);
    EXPECT_DOUBLE_EQ(*queue->Flips()[0].presentedMs, 13 * StepFrameClock::kPeriod + 5);
    // Drawn in frame 13's paint and confirmed by the X server after it;
    // settled once its presentation came.
    EXPECT_TRUE(queue->Flips()[0].confirmedMs.has_value());
    EXPECT_EQ(queue->Verdict().Settled(), 1u);
}

// A window that gets no frames (hidden, or the compositor stopped drawing
// it) must not leave the worker waiting for ever: the changes run anyway.
TEST_F(PacedQueueTest, ChangesRunWhenTheFramesStop) {
    const auto queue = MakeQueue(true);
    ASSERT_TRUE(queue->UsePacing(true));
    int ran = 0;
    queue->PostPaced({0, false, true}, [&] { ++ran; });
    queue->PostPaced({50, true, false}, [&] { ++ran; });
    EXPECT_TRUE(PumpUntil([&] { return ran == 2; }, std::chrono::milliseconds(2000)));
}

// Without a frame clock now (the window not on the screen yet), or with
// pacing not wanted, paced changes run like any other.
TEST_F(PacedQueueTest, WithoutFramesPacedChangesRunAsPosted) {
    for (const auto& [available, wanted] : {std::pair{false, true}, std::pair{true, false}}) {
        const auto queue = MakeQueue(available);
        EXPECT_FALSE(queue->UsePacing(wanted));
        EXPECT_FALSE(queue->PacesByFrames());
        std::vector<int> ran;
        queue->PostPaced({0, false, true}, [&] { ran.push_back(1); });
        queue->PostPaced({50, true, false}, [&] { ran.push_back(2); });
        EXPECT_TRUE(PumpUntil([&] { return ran.size() == 2; }));
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));
        EXPECT_FALSE(frames->Running());
    }
}

// A compositor that reports when it showed the panel's frames, and then
// reports a frame with a flip as not shown (the window covered): the
// transmission cannot have been read from that flip on. One that reports
// no times at all tells nothing of the kind.
TEST_F(PacedQueueTest, AFlipsFrameReportedNotShownPutsTheTransmissionAtRisk) {
    for (const bool reportsPresentations : {true, false}) {
        SCOPED_TRACE(reportsPresentations ? "reports presentations" : "reports none");
        const auto queue = MakeQueue(true);
        frames->reportsPresentations = reportsPresentations;
        frames->notShown = {16};
        ASSERT_TRUE(queue->UsePacing(true));
        queue->ExpectTransmission(1);
        int verdictChanges = 0;
        queue->OnVerdictChanged([&] { ++verdictChanges; });
        int ran = 0;
        queue->PostPaced({0, false, true}, [&] { ++ran; });
        queue->PostPaced({50, true, false}, [&] { ++ran; });
        queue->PostPaced({100, true, false}, [&] { ++ran; });
        queue->PostPaced({150, true, false}, [&] { ++ran; });
        ASSERT_TRUE(PumpPastQueued(window));
        // Countdown in frame 10, flips in frames 13, 16 and 19.
        for (std::int64_t counter = 10; counter <= 30 && frames->Running(); ++counter) frames->Frame(counter);
        EXPECT_EQ(ran, 4);
        EXPECT_GT(verdictChanges, 0);
        const TransmissionVerdict& verdict = queue->Verdict();
        if (!reportsPresentations) {
            // (The test draws its frames far faster than a display: times
            // from the steady clock may well find the intervals short.)
            EXPECT_FALSE(verdict.AtRisk() && verdict.Risk()->hidden.has_value());
            continue;
        }
        ASSERT_TRUE(verdict.AtRisk());
        EXPECT_EQ(verdict.Risk()->hidden, HidingCause::NotShown);
        EXPECT_EQ(verdict.Risk()->byteIndex, 0u);
    }
}

// The dialog's window watch finds the panel hidden: a transmission being
// recorded is at risk from the flip going out; before its first flip (the
// countdown) nothing is lost.
TEST_F(PacedQueueTest, APanelHiddenWhileRecordingPutsTheTransmissionAtRisk) {
    const auto queue = MakeQueue(false);
    queue->ExpectTransmission(1);
    int verdictChanges = 0;
    queue->OnVerdictChanged([&] { ++verdictChanges; });
    queue->NoteHidden(HidingCause::Covered);
    EXPECT_EQ(verdictChanges, 0) << "in the countdown";
    int ran = 0;
    queue->PostPaced({0, false, true}, [&] { ++ran; });
    queue->PostPaced({50, true, false}, [&] { ++ran; });
    ASSERT_TRUE(PumpUntil([&] { return ran == 2; }));
    const int settled = verdictChanges;
    queue->NoteHidden(HidingCause::OffScreen);
    EXPECT_EQ(verdictChanges, settled + 1);
    ASSERT_TRUE(queue->Verdict().AtRisk());
    EXPECT_EQ(queue->Verdict().Risk()->hidden, HidingCause::OffScreen);
}

}  // namespace

}  // namespace brivon
