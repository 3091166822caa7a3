// Which holds a transmission takes and when it gives them back, with ways
// that record what is asked of them: no display, no message bus.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "SendingHolds.h"
#include "ThreadPriority.h"

namespace brivon {

namespace {

using Log = std::vector<std::string>;

// A way that grants or refuses, and notes every call in the shared log.
class RecordedWay final : public DesktopHold {
public:
    RecordedWay(std::string wayName, bool grant, Log& calls) : name(std::move(wayName)), granted(grant), log(calls) {}
    bool Take() override {
        log.push_back("take " + name);
        return granted;
    }
    void Release() override { log.push_back("release " + name); }

private:
    std::string name;
    bool granted;
    Log& log;
};

// One need per entry, each a list of ways: "+x" is granted, "-x" refused.
SendingHolds MakeHolds(const std::vector<std::vector<std::string>>& needs, Log& log) {
    std::vector<SendingHolds::Ways> allNeeds;
    for (const auto& ways : needs) {
        SendingHolds::Ways need;
        for (const std::string& way : ways)
            need.push_back(std::make_unique<RecordedWay>(way.substr(1), way[0] == '+', log));
        allNeeds.push_back(std::move(need));
    }
    return SendingHolds(std::move(allNeeds));
}

struct HoldCase : NamedCase {
    std::vector<std::vector<std::string>> needs;
    Log taken;  // the calls at Take
    std::vector<int> heldWays;
    Log released;  // the calls at Release
};

class SendingHoldsCaseTest : public ::testing::TestWithParam<HoldCase> {};

// Each need takes its first way that is granted and tries no further; a
// need no way meets is left alone; Release gives back exactly what was
// taken, the last need first.
TEST_P(SendingHoldsCaseTest, TakesTheFirstGrantedWayOfEachNeedAndGivesItBack) {
    const HoldCase& c = GetParam();
    Log log;
    SendingHolds holds = MakeHolds(c.needs, log);
    holds.Take();
    EXPECT_TRUE(holds.Held());
    EXPECT_EQ(log, c.taken);
    EXPECT_EQ(holds.HeldWays(), c.heldWays);
    log.clear();
    holds.Release();
    EXPECT_FALSE(holds.Held());
    EXPECT_EQ(log, c.released);
    EXPECT_EQ(holds.HeldWays(), std::vector<int>(c.needs.size(), -1));
}

INSTANTIATE_TEST_SUITE_P(Ways, SendingHoldsCaseTest,
                         ::testing::Values(HoldCase{"EveryFirstWayGranted",
                                                    {{"+saver"}, {"+portal", "+screensaver"}, {"+direct", "+service"}},
                                                    {"take saver", "take portal", "take direct"},
                                                    {0, 0, 0},
                                                    {"release direct", "release portal", "release saver"}},
                                           HoldCase{"FallbacksWhereTheFirstIsRefused",
                                                    {{"+saver"}, {"-portal", "+screensaver"}, {"-direct", "+service"}},
                                                    {"take saver", "take portal", "take screensaver", "take direct",
                                                     "take service"},
                                                    {0, 1, 1},
                                                    {"release service", "release screensaver", "release saver"}},
                                           HoldCase{"NothingOfferedSendsAsToday",
                                                    {{}, {"-portal", "-screensaver"}, {"-direct", "-service"}},
                                                    {"take portal", "take screensaver", "take direct", "take service"},
                                                    {-1, -1, -1},
                                                    {}},
                                           HoldCase{"OnlyTheXServer",
                                                    {{"+saver"}, {"-portal", "-screensaver"}, {"-direct"}},
                                                    {"take saver", "take portal", "take screensaver", "take direct"},
                                                    {0, -1, -1},
                                                    {"release saver"}}),
                         CaseName());

// Start while held takes nothing twice; a second Release, or one without a
// Take, gives nothing back; the next Take asks again; the destructor lets
// go of what is still held.
TEST(SendingHoldsTest, TakesOncePerTransmissionAndLetsGoAtTheEnd) {
    Log log;
    {
        SendingHolds holds = MakeHolds({{"+saver"}, {"-portal", "+screensaver"}}, log);
        holds.Release();
        EXPECT_TRUE(log.empty());
        holds.Take();
        holds.Take();
        EXPECT_EQ(log, (Log{"take saver", "take portal", "take screensaver"}));
        log.clear();
        holds.Release();
        holds.Release();
        EXPECT_EQ(log, (Log{"release screensaver", "release saver"}));
        log.clear();
        holds.Take();
        EXPECT_EQ(log, (Log{"take saver", "take portal", "take screensaver"}));
        log.clear();
    }
    EXPECT_EQ(log, (Log{"release screensaver", "release saver"})) << "the destructor gave it back";
}

// A need left alone (the priority, where it is not wanted) is not asked
// from the next Take on.
TEST(SendingHoldsTest, ANeedLeftAloneIsNotAsked) {
    Log log;
    SendingHolds holds = MakeHolds({{"+saver"}, {"+direct"}}, log);
    holds.Leave(1, true);
    holds.Take();
    EXPECT_EQ(log, (Log{"take saver"}));
    EXPECT_EQ(holds.HeldWays(), (std::vector<int>{0, -1}));
    holds.Release();
    holds.Leave(1, false);
    log.clear();
    holds.Take();
    EXPECT_EQ(log, (Log{"take saver", "take direct"}));
}

// Runs body on a thread of its own (whose nice level the test may change
// without touching the test's other threads) and gives it the thread's id.
void OnOwnThread(const std::function<void(ThreadId)>& body) {
    std::thread thread([&] { body(CurrentThreadId()); });
    thread.join();
}

// Set directly where the process may: the thread runs at the sending level
// while held and at its own level again after.
TEST(ThreadPriorityTest, TheDirectWayRaisesTheThreadAndPutsItBack) {
    OnOwnThread([](ThreadId thread) {
        const std::optional<int> before = NiceLevelOf(thread);
        ASSERT_TRUE(before);
        DirectNiceLevel priority([&] { return std::vector<ThreadId>{thread}; });
        if (!priority.Take()) GTEST_SKIP() << "this process may not raise its threads itself";
        EXPECT_EQ(NiceLevelOf(thread), kSendingNiceLevel);
        priority.Release();
        EXPECT_EQ(NiceLevelOf(thread), before);
    });
}

// Through a service: asked once for each thread that runs below the
// sending level, at that level; a refusal leaves every thread as it was.
TEST(ThreadPriorityTest, TheServiceIsAskedForEachThreadAndARefusalLeavesThemAlone) {
    OnOwnThread([](ThreadId thread) {
        const std::optional<int> before = NiceLevelOf(thread);
        ASSERT_TRUE(before);
        std::vector<std::pair<ThreadId, int>> asked;
        ServiceNiceLevel granted([&] { return std::vector<ThreadId>{thread}; },
                                 [&](ThreadId id, int level) {
                                     asked.emplace_back(id, level);
                                     return true;
                                 });
        EXPECT_TRUE(granted.Take());
        EXPECT_EQ(asked, (std::vector<std::pair<ThreadId, int>>{{thread, kSendingNiceLevel}}));
        granted.Release();
        EXPECT_EQ(NiceLevelOf(thread), before);

        ServiceNiceLevel refused([&] { return std::vector<ThreadId>{thread}; }, [](ThreadId, int) { return false; });
        EXPECT_FALSE(refused.Take());
        EXPECT_EQ(NiceLevelOf(thread), before);
    });
}

// A thread that is gone cannot be raised: that way is not taken.
TEST(ThreadPriorityTest, AThreadThatIsGoneIsNotRaised) {
    ThreadId gone = 0;
    OnOwnThread([&](ThreadId thread) { gone = thread; });
    DirectNiceLevel priority([&] { return std::vector<ThreadId>{gone}; });
    EXPECT_FALSE(priority.Take());
}

}  // namespace

}  // namespace brivon
