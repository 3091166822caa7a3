// The queue that carries the worker's changes to the GUI thread.

#include <atomic>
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

}  // namespace

}  // namespace brivon
