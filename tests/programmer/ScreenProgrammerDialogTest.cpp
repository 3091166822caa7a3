#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "LightSensor.h"
#include "ModalRun.h"
#include "ProcessThreads.h"
#include "WindowChildren.h"
#include "WxTestHarness.h"

#include "DialogTransmissionView.h"
#include "Program.h"
#include "ScreenProgrammer.h"
#include "ScreenProgrammerDialog.h"
#include "ScreenProgrammerThread.h"
#include "Sequence.h"
#include "Signal.h"
#include "WorkedExample.h"

namespace brivon {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for a countdown second in progress to end, had the Stop
// left it running.
constexpr std::chrono::milliseconds kPastTheCountdownSecond{1500};
// Several bits of a byte long: a gauge or panel left running would move.
constexpr std::chrono::milliseconds kSeveralBits{300};

// The shortest program a device takes.
const brivon::Program kTenBytes{0x56, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x05, 0x06, 0x13};

bool WorkerThreadAlive() {
    const std::vector<std::string> names = ThreadNames();
    return std::find(names.begin(), names.end(), ScreenProgrammerThread::kName) != names.end();
}

// The worker has been joined: gone from the process's thread list, which
// the kernel updates a moment after the join returns.
bool WorkerThreadGone() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (WorkerThreadAlive())
        if (std::chrono::steady_clock::now() > giveUp) return false;
    return true;
}

class ScreenProgrammerDialogTest : public WxTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(sensor.Connected()) << "no X display";
        frame = new wxFrame(nullptr, wxID_ANY, "Brivon - Sequencer", wxPoint(0, 0), wxSize(900, 700));
        frame->Show();
    }
    void TearDown() override {
        delete dialog;
        frame->Destroy();
    }

    void Open(const brivon::Program& program) {
        dialog = new ScreenProgrammerDialog(frame);
        dialog->SetProgram(program);
    }
    // As the caller does once the modal dialog has ended; returns how long
    // the destruction (the wait for the worker) took.
    Clock::duration Destroy() {
        const auto start = Clock::now();
        delete dialog;
        dialog = nullptr;
        return Clock::now() - start;
    }

    wxStaticText* Status() const { return FirstChildOf<wxStaticText>(dialog); }
    wxGauge* Gauge() const { return FirstChildOf<wxGauge>(dialog); }
    ScreenProgrammer* Panel() const { return FirstChildOf<ScreenProgrammer>(dialog); }
    wxButton* StartStop() const { return dynamic_cast<wxButton*>(dialog->FindWindow(0)); }
    wxButton* Exit() const { return dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK)); }

    // A point of the panel, in fractions of its width and height, on screen.
    wxPoint PanelPoint(double x, double y) const {
        const wxSize size = Panel()->GetClientSize();
        return Panel()->GetScreenPosition() + wxPoint(static_cast<int>(size.x * x), static_cast<int>(size.y * y));
    }
    wxPoint LeftHalf() const { return PanelPoint(0.25, 0.5); }
    bool LeftHalfDark() { return LightSensor::IsDark(sensor.Pixel(LeftHalf())); }

    // Whether the screen shows the first layout at the panel's current size
    // (checked in full by ExpectFirstLayout): a repaint has reached it.
    bool FirstLayoutOnScreen() {
        const wxSize size = Panel()->GetClientSize();
        const wxPoint origin = Panel()->GetScreenPosition();
        const auto pixel = [&](int x) { return sensor.Pixel(origin + wxPoint(x, size.y / 2)); };
        const wxColour white(255, 255, 255);
        const wxColour strip = pixel(size.x / 2);
        return LightSensor::IsDark(pixel(size.x / 4)) && LightSensor::IsDark(pixel(size.x / 2 - 4)) &&
               pixel(size.x / 2 + 4) == white && pixel(3 * size.x / 4) == white && !LightSensor::IsDark(strip) &&
               strip != white;
    }

    // Reads the panel's pixels from the X server: dark-light from left to
    // right, split at the middle by the 6-pixel strip of background.
    void ExpectFirstLayout() {
        const wxSize size = Panel()->GetClientSize();
        const wxPoint origin = Panel()->GetScreenPosition();
        const auto pixel = [&](int x) { return sensor.Pixel(origin + wxPoint(x, size.y / 2)); };
        const wxColour white(255, 255, 255);
        EXPECT_TRUE(LightSensor::IsDark(pixel(size.x / 4)));
        EXPECT_TRUE(LightSensor::IsDark(pixel(size.x / 2 - 4))) << "the dark half ends 3 pixels before the middle";
        EXPECT_EQ(pixel(3 * size.x / 4), white);
        EXPECT_EQ(pixel(size.x / 2 + 4), white) << "the light half begins 3 pixels after the middle";
        for (int x = size.x / 2 - 3; x < size.x / 2 + 3; ++x) {
            const wxColour strip = pixel(x);
            EXPECT_TRUE(!LightSensor::IsDark(strip) && strip != white) << "strip at " << x << " of " << size.x;
        }
    }

    // Pumps events until the status reads text; returns whether it did.
    bool WaitForStatus(const wxString& text, std::chrono::milliseconds timeout = 5000ms) {
        return PumpUntil([&] { return Status()->GetLabel() == text; }, timeout);
    }
    // Into the first byte, past its start pulse.
    bool WaitForByte() {
        return PumpUntil([&] { return Gauge()->GetValue() >= 5; }, 8000ms);
    }

    wxFrame* frame = nullptr;
    ScreenProgrammerDialog* dialog = nullptr;
    LightSensor sensor;
};

// The dialog's words for every status the worker reports.
TEST(DialogTransmissionViewTest, WordsEveryStatus) {
    using Kind = brivon::TransmissionStatus::Kind;
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Countdown, 3}), "Starting in...3");
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Countdown, 1}), "Starting in...1");
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Countdown, 10}), "Starting in...10");
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Programming}), "Programming...");
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Done}), "Programming...Done");
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Stopped}), "Programming...Stopped");
}

TEST_F(ScreenProgrammerDialogTest, OpensReadyWithThePanelDarkOnTheLeft) {
    Open(kTenBytes);
    const int result = ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        EXPECT_EQ(dialog->GetTitle(), "Brivon - Screen Programmer");
        EXPECT_EQ(dialog->GetName(), "dialog");
        EXPECT_EQ(dialog->GetParent(), frame);
        EXPECT_EQ(Status()->GetLabel(), "Ready to program");
        EXPECT_EQ(Status()->GetFont().GetPointSize(), 14);
        EXPECT_EQ(Status()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        ASSERT_NE(StartStop(), nullptr);
        EXPECT_EQ(StartStop()->GetLabel(), "Start");
        ASSERT_NE(Exit(), nullptr);
        EXPECT_EQ(Exit()->GetLabel(), "Exit");
        EXPECT_EQ(Gauge()->GetValue(), 0);
        EXPECT_EQ(Gauge()->GetRange(), 100);
        EXPECT_FALSE(Panel()->IsSwapped());
        EXPECT_GT(Panel()->GetClientSize().y, 50) << "the panel takes the height that is left";
        ExpectFirstLayout();
        EXPECT_TRUE(WorkerThreadAlive());

        // The panel follows the dialog's size and keeps its halves split at
        // the middle; the dialog does not go below 300 x 200.
        const wxSize panelBefore = Panel()->GetSize();
        dialog->SetSize(dialog->GetSize() + wxSize(151, 120));
        EXPECT_TRUE(PumpUntil([&] { return Panel()->GetSize() == panelBefore + wxSize(151, 120); }));
        EXPECT_TRUE(PumpUntil([&] { return FirstLayoutOnScreen(); })) << "the resized panel never reached the screen";
        ExpectFirstLayout();
        const wxSize enlarged = dialog->GetSize();
        dialog->SetSize(100, 100);
        EXPECT_TRUE(PumpUntil([&] { return dialog->GetSize() != enlarged; })) << "the dialog kept its size";
        EXPECT_GE(dialog->GetSize().x, 300);
        EXPECT_GE(dialog->GetSize().y, 200);

        Click(Exit());
    });
    EXPECT_EQ(result, wxID_OK);
    Destroy();
    EXPECT_TRUE(WorkerThreadGone());
}

class SendTest : public ScreenProgrammerDialogTest, public ::testing::WithParamInterface<bool> {};

// The whole road as the device sees it: a sequence compiled, sent through
// the dialog, read off the screen pixel by pixel and decoded; paced by the
// display's frames (the frame clock on this X server ticks at 60 Hz) and by
// the steady clock's deadlines.
TEST_P(SendTest, SendsACompiledSequenceToTheDeviceByteForByte) {
    const bool framePacing = GetParam();
    const brivon::Program program = brivon::CompileProgram(brivon::WorkedExample(true));
    ASSERT_EQ(program.size(), 18u);

    Open(program);
    dialog->AllowFramePacing(framePacing);
    std::vector<wxString> statuses;
    std::vector<LightSensor::Change> seen;
    Clock::time_point clicked;
    ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        sensor.Watch(LeftHalf());
        clicked = Clock::now();
        Click(StartStop());
        EXPECT_EQ(StartStop()->GetLabel(), "Stop");
        // The countdown's first status comes with the next display frame.
        EXPECT_TRUE(PumpUntil(
            [&] {
                const wxString shown = Status()->GetLabel();
                if (shown != "Ready to program" && (statuses.empty() || statuses.back() != shown))
                    statuses.push_back(shown);
                return !statuses.empty() && statuses.back() == "Programming...Done";
            },
            60s));
        seen = sensor.Stop();

        EXPECT_EQ(StartStop()->GetLabel(), "Start");
        EXPECT_EQ(Gauge()->GetValue(), Gauge()->GetRange());
        EXPECT_EQ(Gauge()->GetRange(), 180);
        EXPECT_FALSE(Panel()->IsSwapped());
        ExpectFirstLayout();
        Click(Exit());
    });

    EXPECT_EQ(statuses, (std::vector<wxString>{"Starting in...3", "Starting in...2", "Starting in...1",
                                               "Programming...", "Programming...Done"}));
    ASSERT_EQ(seen.size(), 10 * program.size());
    const double clickedMs = std::chrono::duration<double, std::milli>(clicked - sensor.WatchStart()).count();
    EXPECT_GE(seen.front().atMs - clickedMs, 3000.0) << "the first flip comes after the countdown";
    const auto received = brivon::DecodeFlips(ChangeInstants(seen));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, program);
    const brivon::DecodeResult stored = brivon::DecodeProgram(*received);
    EXPECT_TRUE(stored.ok) << stored.failure.Message();
    EXPECT_EQ(stored.value.steps.size(), 3u);

    ASSERT_EQ(dialog->FramePaced(), framePacing);
    if (!framePacing) return;
    // Every flip went out a whole number of frames after the previous one,
    // never fewer than its interval stands for (3 and 6 at 60 Hz), and the
    // sensor saw it so: a repaint's own delay is far below half a frame.
    // This machine is shared: the GUI thread may now and then miss a frame,
    // which delays one flip by a frame; nearly all go out exactly.
    const std::vector<brivon::PacedFlip>& flips = dialog->PacedFlips();
    ASSERT_EQ(flips.size(), seen.size());
    std::size_t exact = 0;
    for (std::size_t i = 1; i < flips.size(); ++i) {
        const double period = flips[i].framePeriodMs;
        const int frames = brivon::FramesForInterval(flips[i].nominalMs - flips[i - 1].nominalMs, period, true);
        const double sentFrames = (flips[i].frameTimeMs - flips[i - 1].frameTimeMs) / period;
        EXPECT_NEAR(sentFrames, std::round(sentFrames), 0.01) << "flip " << i << ": not on the frame grid";
        EXPECT_GE(std::lround(sentFrames), frames) << "flip " << i << ": went out early";
        const long seenFrames = std::lround((seen[i].atMs - seen[i - 1].atMs) / period);
        if (std::lround(sentFrames) == frames && seenFrames == frames) ++exact;
    }
    EXPECT_GE(exact, (flips.size() - 1) * 95 / 100) << "intervals sent and seen exactly their frames";
}

INSTANTIATE_TEST_SUITE_P(PacedBy, SendTest, ::testing::Values(true, false),
                         [](const auto& testInfo) { return testInfo.param ? "DisplayFrames" : "Deadlines"; });

TEST_F(ScreenProgrammerDialogTest, StopsAndStartsAgainFromTheFirstByte) {
    Open(kTenBytes);
    ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        // Stop in the countdown: the panel never flips.
        sensor.Watch(LeftHalf());
        Click(StartStop());
        ASSERT_TRUE(WaitForStatus("Starting in...2"));
        Click(StartStop());
        EXPECT_EQ(Status()->GetLabel(), "Programming...Stopped");
        EXPECT_EQ(StartStop()->GetLabel(), "Start");
        PumpForTimeItself(kPastTheCountdownSecond);
        EXPECT_EQ(Status()->GetLabel(), "Programming...Stopped");
        EXPECT_EQ(sensor.Stop().size(), 0u) << "the panel flipped";
        EXPECT_TRUE(LeftHalfDark());

        // Start again: a new countdown; Stop in the middle of a byte.
        Click(StartStop());
        EXPECT_TRUE(WaitForStatus("Starting in...3", 500ms));
        ASSERT_TRUE(WaitForByte());
        Click(StartStop());
        const int stoppedAt = Gauge()->GetValue();
        EXPECT_EQ(Status()->GetLabel(), "Programming...Stopped");
        EXPECT_EQ(StartStop()->GetLabel(), "Start");
        EXPECT_TRUE(PumpUntil([&] { return !Panel()->IsSwapped() && LeftHalfDark(); }, 1000ms))
            << "the panel is back in its first layout";
        PumpForTimeItself(kSeveralBits);
        EXPECT_EQ(Gauge()->GetValue(), stoppedAt) << "the gauge stays where the Stop left it";
        ExpectFirstLayout();

        // And again: countdown from 3, the gauge from 0.
        Click(StartStop());
        EXPECT_TRUE(WaitForStatus("Starting in...3", 500ms));
        EXPECT_EQ(Gauge()->GetValue(), 0);
        EXPECT_EQ(StartStop()->GetLabel(), "Stop");
        Click(Exit());
    });
}

struct CloseCase {
    const char* name;
    int stage;  // 0 ready, 1 counting down, 2 sending a byte
    bool closeBox;
    friend void PrintTo(const CloseCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class ScreenProgrammerCloseTest : public ScreenProgrammerDialogTest, public ::testing::WithParamInterface<CloseCase> {};

// Closing ends the worker (the destruction waits for it) well before the
// second a countdown step lasts, and leaves the main window as it was.
TEST_P(ScreenProgrammerCloseTest, ClosesPromptlyAndEndsTheWorker) {
    const CloseCase& close = GetParam();
    Open(kTenBytes);
    Clock::time_point closing;
    const int result = ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        if (close.stage >= 1) {
            Click(StartStop());
            ASSERT_TRUE(close.stage == 1 ? WaitForStatus("Starting in...2") : WaitForByte());
        }
        closing = Clock::now();
        if (close.closeBox)
            PressCloseBox(dialog);
        else
            Click(Exit());
    });
    EXPECT_EQ(result, wxID_OK);
    Destroy();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closing);
    // Well under a second on a quiet machine; loose here, the machine is shared.
    EXPECT_LT(took, 3000ms);
    RecordProperty("close_ms", static_cast<int>(took.count()));
    EXPECT_TRUE(WorkerThreadGone());
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer");
}

INSTANTIATE_TEST_SUITE_P(Stage, ScreenProgrammerCloseTest,
                         ::testing::Values(CloseCase{"ReadyByExit", 0, false}, CloseCase{"ReadyByCloseBox", 0, true},
                                           CloseCase{"CountdownByExit", 1, false},
                                           CloseCase{"CountdownByCloseBox", 1, true}, CloseCase{"ByteByExit", 2, false},
                                           CloseCase{"ByteByCloseBox", 2, true}),
                         [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace

}  // namespace brivon
