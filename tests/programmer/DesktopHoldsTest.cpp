// What the programming dialog asks of the desktop while it sends, against a
// message bus of the test's own (with a recorder of the services' calls)
// and the X server's screen saver set to a few seconds: held from Start
// until the verdict, given back at every way out, held again at the next
// Start, and never left behind by a process that is killed.

#include <memory>
#include <optional>
#include <thread>

#include "ScreenProgrammerDialogFixture.h"

#include "DesktopHolds.h"
#include "NamedCase.h"
#include "TestDesktop.h"
#include "ThreadPriority.h"

namespace brivon {

namespace {

// Short, so that a transmission outlasts it several times over.
constexpr int kSaverSeconds = 3;
// Time enough for the saver to turn on once nothing holds it off.
constexpr auto kSaverDue = std::chrono::seconds(kSaverSeconds + 4);

class DesktopHoldsTest : public ScreenProgrammerDialogTest {
protected:
    static void SetUpTestSuite() {
        bus = new TestDesktopBus(BRIVON_DESKTOP_BUS_RECORDER);
        // Every connection the program opens from now on reaches it; the
        // real-time service lives on the system bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", bus->Address().c_str(), 1);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->Address().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete bus;
        bus = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(bus->Ready()) << "the test's message bus did not start";
        ASSERT_TRUE(saver.Connected());
        ScreenProgrammerDialogTest::SetUp();
        saver.Reset();
    }

    // The threads that flip the panel and their nice levels now.
    struct Levels {
        std::optional<int> gui;
        std::optional<int> worker;
    };
    static Levels SendingLevels() {
        const std::vector<int> workers = ThreadIdsNamed(ScreenProgrammerThread::kName);
        return {NiceLevelOf(CurrentThreadId()),
                workers.size() == 1 ? NiceLevelOf(workers.front()) : std::optional<int>{}};
    }

    // Whether this process may raise its threads (directly, or through the
    // stand-in of the real-time service, which may where the test may).
    static bool MayRaiseThreads() {
        bool raised = false;
        std::thread probe([&] {
            DirectNiceLevel priority([] { return std::vector<ThreadId>{CurrentThreadId()}; });
            raised = priority.Take();
            if (raised) priority.Release();
        });
        probe.join();
        return raised;
    }

    // Everything taken at Start is held: the session's idle through the
    // portal, the raised priority where the process may raise it (else it
    // sends as before); the X server's saver is checked by what it does.
    void ExpectHeld(int heldBefore) {
        EXPECT_TRUE(dialog->HoldsDesktop());
        EXPECT_TRUE(PumpUntil([&] { return bus->Held() == heldBefore + 1; }, 2000ms)) << Calls();
        const Levels levels = SendingLevels();
        const std::optional<int> sending = mayRaise ? kSendingNiceLevel : normalLevel;
        EXPECT_EQ(levels.gui, sending);
        EXPECT_EQ(levels.worker, sending);
    }
    void ExpectReleased() {
        EXPECT_FALSE(dialog && dialog->HoldsDesktop());
        EXPECT_EQ(bus->Held(), 0) << Calls();
        const Levels levels = SendingLevels();
        EXPECT_EQ(levels.gui, normalLevel);
        if (dialog) {
            EXPECT_EQ(levels.worker, normalLevel);
        }
    }
    // The saver turns on once nothing holds it off any more: the X server
    // was given its suspension back.
    void ExpectSaverFree() {
        EXPECT_TRUE(PumpUntil([&] { return saver.On(); }, kSaverDue)) << "the X server's saver stays held off";
    }
    static std::string Calls() {
        std::string all;
        for (const std::string& line : bus->Lines()) all += "\n  " + line;
        return all;
    }

    static TestDesktopBus* bus;
    XScreenSaver saver{kSaverSeconds};
    const std::optional<int> normalLevel = NiceLevelOf(CurrentThreadId());
    const bool mayRaise = MayRaiseThreads();
};

TestDesktopBus* DesktopHoldsTest::bus = nullptr;

// Transmissions that outlast the saver's time: the saver stays off from
// Start to the verdict, every hold ends at the verdict (the saver then
// turns on as set), and the next Start holds again until Exit. A machine
// that stalls ends some in Failed, which lets go as Done does; the test
// sends until one has said Done, three times at most.
TEST_F(DesktopHoldsTest, KeepsTheScreenAwakeFromStartUntilTheVerdictAndAgainForTheNext) {
    Open(kTenBytes);
    int outlasted = 0;  // transmissions that ran longer than the saver's time
    bool done = false;
    ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        for (int attempt = 1; attempt <= 3 && !done; ++attempt) {
            const int heldBefore = bus->Held();
            Click(StartStop());
            const auto clicked = Clock::now();
            ExpectHeld(heldBefore);
            // The last try's verdict stays until the countdown begins.
            ASSERT_TRUE(PumpUntil([&] { return Status()->GetLabel().StartsWith("Starting in..."); }));
            bool saverOn = false;
            ASSERT_TRUE(PumpUntil(
                [&] {
                    saverOn = saverOn || saver.On();
                    // The verdict, which may come a little after the last
                    // flip (and the button's "Start").
                    const wxString shown = Status()->GetLabel();
                    return shown == "Programming...Done" || shown == "Programming...Failed";
                },
                60s));
            EXPECT_FALSE(saverOn) << "the screen saver turned on while the panel flashed";
            if (Clock::now() - clicked > std::chrono::seconds(kSaverSeconds + 1)) ++outlasted;
            done = Status()->GetLabel() == "Programming...Done";
            ExpectReleased();
            ExpectSaverFree();
        }

        Click(StartStop());
        ExpectHeld(0);
        EXPECT_EQ(bus->Count("inhibit portal "), bus->Count("release portal ") + 1);
        Click(Exit());
    });
    Destroy();
    ExpectReleased();
    ExpectSaverFree();
    for (const std::string& line : bus->Lines()) {
        if (line.starts_with("inhibit portal ")) {
            EXPECT_TRUE(line.ends_with(" flags=8")) << "idle only: " << line;
        }
    }
    if (outlasted == 0) GTEST_SKIP() << "every transmission failed before the saver's time on this stalling machine";
    if (!done) GTEST_SKIP() << "no transmission said Done on this stalling machine (Failed let go as it must)";
}

// Start without any input (as a keyboard shortcut's click, after the saver
// had turned on): the panel must be seen, so the saver goes off.
TEST_F(DesktopHoldsTest, ASaverAlreadyOnGoesOffAtStart) {
    Open(kTenBytes);
    ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        ASSERT_TRUE(PumpUntil([&] { return saver.On(); }, kSaverDue)) << "the saver did not turn on";
        SendClick(StartStop());
        EXPECT_TRUE(PumpUntil([&] { return !saver.On(); }, 1000ms)) << "the panel flashes behind the saver";
        SendClick(StartStop());
        Click(Exit());
    });
}

// Every way a transmission ends before Done gives back what Start took.
enum class WayOut { StopInTheCountdown, StopWhileSending, Failed, Exit, CloseBox };

struct WayOutCase : NamedCase {
    WayOut way;
};

class WayOutTest : public DesktopHoldsTest, public ::testing::WithParamInterface<WayOutCase> {};

TEST_P(WayOutTest, GivesEveryHoldBack) {
    const WayOut way = GetParam().way;
    Open(kTenBytes);
    ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        Click(StartStop());
        ExpectHeld(0);
        const auto ended = [&] { return StartStop()->GetLabel() == "Start"; };
        if (way != WayOut::StopInTheCountdown) {
            // Into the fourth byte (every bit a 0).
            ASSERT_TRUE(PumpUntil([&] { return Gauge()->GetValue() >= 33 || ended(); }, 15s));
        }
        switch (way) {
            case WayOut::StopInTheCountdown:
            case WayOut::StopWhileSending:
                // A transmission a stall failed first has let go already.
                if (!ended()) Click(StartStop());
                ExpectReleased();
                Click(Exit());
                break;
            case WayOut::Failed:
                // Held up longer than any interval: a 0 bit would be read as
                // a 1, and the dialog says Failed.
                if (!ended()) std::this_thread::sleep_for(150ms);
                EXPECT_TRUE(WaitForStatus("Programming...Failed", 2000ms)) << Status()->GetLabel();
                ExpectReleased();
                Click(Exit());
                break;
            case WayOut::Exit: Click(Exit()); break;
            case WayOut::CloseBox: PressCloseBox(dialog); break;
        }
    });
    Destroy();
    ExpectReleased();
    ExpectSaverFree();
}

INSTANTIATE_TEST_SUITE_P(Every, WayOutTest,
                         ::testing::Values(WayOutCase{"StopInTheCountdown", WayOut::StopInTheCountdown},
                                           WayOutCase{"StopWhileSending", WayOut::StopWhileSending},
                                           WayOutCase{"Failed", WayOut::Failed}, WayOutCase{"Exit", WayOut::Exit},
                                           WayOutCase{"CloseBox", WayOut::CloseBox}),
                         CaseName());

// A program killed while it holds the screen awake leaves nothing held: the
// desktop's services see its connection go, and the X server resumes its
// saver with the connection that suspended it.
TEST_F(DesktopHoldsTest, AKilledProcessLeavesNoHold) {
    Spawned child({BRIVON_DESKTOP_HOLD_CHILD}, {});
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.ReadLine(), "held 0 0") << "the saver and the portal";
    EXPECT_EQ(bus->Held(), 1) << Calls();
    saver.Reset();
    PumpForTimeItself(std::chrono::seconds(kSaverSeconds + 1));
    EXPECT_FALSE(saver.On()) << "the child did not hold the saver off";

    child.End(SIGKILL);
    EXPECT_TRUE(PumpUntil([&] { return bus->Held() == 0; }, 5000ms)) << Calls();
    EXPECT_TRUE(bus->Has("gone ")) << "the portal's request ended with its sender";
    ExpectSaverFree();
}

// The older screen saver service, the way taken where no portal answers:
// its cookie is given back.
TEST_F(DesktopHoldsTest, TheOlderScreenSaverServiceGetsItsCookieBack) {
    SendingHolds::Ways ways = MakeSessionIdleHolds("Brivon Sequencer", "test");
    ASSERT_EQ(ways.size(), 2u);
    ASSERT_TRUE(ways[1]->Take());
    EXPECT_EQ(bus->Count("inhibit screensaver "), 1) << Calls();
    ways[1]->Release();
    EXPECT_EQ(bus->Count("release screensaver "), 1) << Calls();
    EXPECT_EQ(bus->Held(), 0);
}

// The system's real-time service, the way taken where the process may not
// raise its threads itself: it is asked for the sending nice level (never
// real-time scheduling), and the level comes back to normal at Release.
TEST_F(DesktopHoldsTest, TheRealtimeServiceRaisesTheThreadsAndTheyComeBack) {
    int thread = 0;
    std::optional<int> before;
    std::optional<int> during;
    std::optional<int> after;
    std::atomic<bool> measured{false};
    std::thread sender([&] {
        thread = CurrentThreadId();
        before = NiceLevelOf(thread);
        ServiceNiceLevel priority([&] { return std::vector<ThreadId>{thread}; }, RealtimeKitNiceLevel());
        if (priority.Take()) {
            during = NiceLevelOf(thread);
            priority.Release();
        }
        after = NiceLevelOf(thread);
        measured = true;
    });
    sender.join();
    ASSERT_TRUE(measured);
    if (!during) GTEST_SKIP() << "the recorder may not set nice levels here (not privileged):" << Calls();
    EXPECT_TRUE(bus->Has("nice " + std::to_string(thread) + " " + std::to_string(kSendingNiceLevel))) << Calls();
    EXPECT_EQ(during, kSendingNiceLevel);
    EXPECT_EQ(after, before);
}

}  // namespace

}  // namespace brivon
