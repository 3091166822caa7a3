// The main window as a Wayland client: start, New, edits on the timeline,
// Save As, a whole transmission in the programming dialog, Exit, and the
// stored window size. XTest input does not reach Wayland clients, so the
// window is driven with the events its controls would send.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <wx/display.h>

#include "FlipIntervals.h"
#include "FrameDialogs.h"
#include "MainFrameProbe.h"
#include "ModalRun.h"
#include "SequenceFile.h"
#include "StallProbe.h"
#include "WindowChildren.h"

namespace brivon {

namespace {

using namespace std::chrono_literals;

bool UnderWayland() { return wxGetDisplayInfo().type == wxDisplayWayland; }

// Answers the programming dialog as the user does: presses Start, lets the
// countdown and every byte run to the end, collects the statuses shown on
// the way and ends the dialog as its Exit button does. Under the seatless headless compositor a modal
// dialog cannot be shown for real (wxDialog::ShowModal ungrabs the pointer
// of a seat that does not exist and crashes in GDK), so this runs in the
// testing hook, which shows the dialog without the modal loop; the dialog,
// its worker thread and its panel run as they do on the screen.
class ExpectTransmission : public wxExpectModalBase<ScreenProgrammerDialog, ExpectTransmission> {
public:
    ExpectTransmission(std::size_t programLength, std::vector<wxString>& statusesSeen,
                       std::vector<FlipTiming>& flipsSent)
        : length(programLength), statuses(&statusesSeen), flips(&flipsSent) {}

protected:
    int OnInvoked(ScreenProgrammerDialog* dialog) const override {
        EXPECT_NE(dynamic_cast<MainFrame*>(dialog->GetParent()), nullptr) << "parent: the main window";
        auto* status = FirstChildOf<wxStaticText>(dialog);
        auto* gauge = FirstChildOf<wxGauge>(dialog);
        wxWindow* startStop = dialog->FindWindow(0);
        wxWindow* exit = dialog->FindWindow(wxID_OK);
        if (!status || !gauge || !startStop || !exit) {
            ADD_FAILURE() << "the programming dialog lacks its status, gauge or buttons";
            return wxID_CANCEL;
        }
        EXPECT_EQ(gauge->GetRange(), static_cast<int>(10 * length));
        // A panel off the screen cannot be read, and the dialog says so: it
        // is shown as the modal loop would show it.
        dialog->Show();
        EXPECT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); })) << "the dialog did not appear";
        statuses->push_back(status->GetLabel());
        SendClick(startStop);
        EXPECT_EQ(startStop->GetLabel(), "Stop");
        // Done, or Failed where the machine held the screen up.
        EXPECT_TRUE(PumpUntil(
            [&] {
                if (statuses->back() != status->GetLabel()) statuses->push_back(status->GetLabel());
                return statuses->back() == "Programming...Done" || statuses->back() == "Programming...Failed";
            },
            60s));
        if (statuses->back() == "Programming...Done") {
            EXPECT_EQ(gauge->GetValue(), gauge->GetRange());
        }
        EXPECT_EQ(startStop->GetLabel(), "Start");
        *flips = dialog->SentFlips();
        dialog->Hide();
        return wxID_OK;
    }

    wxString GetDefaultDescription() const override {
        return wxString::Format("programming dialog sending %zu bytes", length);
    }

private:
    std::size_t length;
    std::vector<wxString>* statuses;
    std::vector<FlipTiming>* flips;
};

// A shown main window under Wayland, tall enough for rows of their minimum
// height once a sequence is open.
class WaylandWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(UnderWayland()) << "not a Wayland client: run through wayland-smoke.sh";
        MainWindowTest::SetUp();
        frame->SetSize(600, 700);
        ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(600, 700); }));
    }

    void NewSequence() {
        const EventWatch paints(wxEVT_PAINT);
        wxTEST_DIALOG(frame->ChooseMenuItem(frame->newItem), wxExpectModal<SequencerNewDialog>(0, "1 min"));
        ASSERT_EQ(frame->GetCycleTime().ms, 60000u);
        ASSERT_FALSE(frame->GetOutputs().empty());
        ASSERT_TRUE(PumpUntilEachSeen(paints, frame->GetOutputs())) << "the compositor never showed the rows";
        ASSERT_GE(Row(0)->GetSize().y, SequencerOutput::kMinHeight);
    }

    // A press and release of the left button in row, at a fraction of the
    // cycle: the events a click there gives the row.
    void Press(SequencerOutput* row, double fractionOfCycle) {
        const wxPoint point = PointAt(row, fractionOfCycle);
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetEventObject(row);
            event.SetPosition(point);
            event.SetLeftDown(type == wxEVT_LEFT_DOWN);
            row->ProcessWindowEvent(event);
        }
    }

    // The change the Add tool makes at a fraction of the cycle of a minute:
    // the time under the pointer, rounded down to the second.
    static std::uint32_t AddedAt(SequencerOutput* row, double fractionOfCycle) {
        const double y = PointAt(row, fractionOfCycle).y;
        return static_cast<std::uint32_t>(y / row->GetSize().y * 60) * 1000;
    }

    void AddChange(std::size_t row, double fractionOfCycle) {
        frame->ClickTool(ToolId(MainTool::Add));
        ASSERT_EQ(Row(row)->GetEditMode(), EditMode::Add);
        Press(Row(row), fractionOfCycle);
        ASSERT_TRUE(PumpPastQueued());
    }
};

TEST_F(WaylandWindowTest, StartsShownOnTheCompositorsScreen) {
    EXPECT_TRUE(frame->IsShownOnScreen());
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer");
    EXPECT_FALSE(frame->IsModified());
    // The compositor reports its one 1280 x 1024 output, and the window fits on it.
    ASSERT_EQ(wxDisplay::GetCount(), 1u);
    EXPECT_EQ(wxDisplay(0u).GetGeometry().GetSize(), wxSize(1280, 1024));
    const wxSize client = frame->GetClientSize();
    EXPECT_TRUE(client.x > 0 && client.y > 0);
    EXPECT_TRUE(frame->toolBar->IsShownOnScreen());
}

// Add mode adds the time under the pointer and falls back to select mode;
// select mode selects the interval under the pointer and changes nothing.
TEST_F(WaylandWindowTest, PressesOnTheTimelineAddChangesAndSelectAnInterval) {
    NewSequence();
    AddChange(0, 0.25);
    EXPECT_EQ(ChangesOf(0), std::vector<std::uint32_t>{AddedAt(Row(0), 0.25)});
    EXPECT_EQ(Row(0)->GetEditMode(), EditMode::Select);
    EXPECT_TRUE(frame->IsModified());
    AddChange(0, 0.75);
    AddChange(1, 0.5);
    const std::vector<std::uint32_t> rowZero{AddedAt(Row(0), 0.25), AddedAt(Row(0), 0.75)};
    ASSERT_EQ(ChangesOf(0), rowZero);
    EXPECT_EQ(ChangesOf(1), std::vector<std::uint32_t>{AddedAt(Row(1), 0.5)});
    EXPECT_EQ(frame->memoryGauge->GetValue(), static_cast<int>(frame->CompileProgram().size()));

    const Sequence edited = frame->CurrentSequence();
    Press(Row(0), 0.5);
    ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == 1; }));
    EXPECT_EQ(frame->GetSelectedOutput(), Row(0));
    EXPECT_EQ(frame->startText->GetValue(), wxString::FromUTF8(Row(0)->Changes()[0].text));
    EXPECT_EQ(frame->endText->GetValue(), wxString::FromUTF8(Row(0)->Changes()[1].text));
    EXPECT_EQ(frame->CurrentSequence(), edited) << "a selection changes nothing";
}

TEST_F(WaylandWindowTest, SaveAsWritesAFileThatReadsBack) {
    NewSequence();
    AddChange(2, 0.4);
    ASSERT_EQ(ChangesOf(2).size(), 1u);
    const std::filesystem::path file = settingsHome.Root() / "wayland.bvq";
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(file));
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer");
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    const ReadResult read = ReadSequenceFile(file);
    ASSERT_TRUE(read.ok) << read.failure.Message();
    EXPECT_EQ(read.value, frame->CurrentSequence());
}

// Start pressed, the countdown and every byte of the shortest program
// sent, then Exit. Done says every flip was shown in time, which the
// machine's stalls can prevent: a transmission held up is sent again.
TEST_F(WaylandWindowTest, ProgramSendsAShortProgramToItsEnd) {
    NewSequence();
    const std::size_t length = frame->CompileProgram().size();
    constexpr double kToleranceMs = 10;
    const std::vector<std::uint32_t> nominal = FlipInstants(BuildSignal(frame->CompileProgram()));
    const auto run =
        MeasureUndisturbed<std::vector<wxString>>(kToleranceMs, "the transmission", [&](std::string& disturbed) {
            std::vector<wxString> statuses;
            std::vector<FlipTiming> flips;
            wxTEST_DIALOG(SendClick(frame->programButton), ExpectTransmission(length, statuses, flips));
            // The compositor or the GUI thread alone can be held up while
            // the probe runs: the flips' times show it in a few intervals.
            std::vector<double> drawn;
            for (const FlipTiming& flip : flips) drawn.push_back(flip.At(flip.Best()));
            const std::vector<double> off = IntervalsOffBy(kToleranceMs, drawn, nominal);
            if (HeldUpNowAndThen(off))
                disturbed = "the screen was held up " + std::to_string(std::lround(off.front())) + " ms";
            return statuses;
        });
    if (!run.value) GTEST_SKIP() << run.skipReason;
    EXPECT_EQ(*run.value, (std::vector<wxString>{"Ready to program", "Starting in...3", "Starting in...2",
                                                 "Starting in...1", "Programming...", "Programming...Done"}));
}

// The panel's flips on the compositor's screen: paced by its frame clock,
// shown (by the compositor's presentation feedback) the whole number of
// frames apart that each interval stands for. The dialog is shown without
// a modal loop, which needs a seat. The compositor is held up with the
// rest of the machine: a transmission during a stall longer than a frame's
// half is sent again.
TEST_F(WaylandWindowTest, FlipsAreShownOnWholeFramesByThePresentationFeedback) {
    const Program program{0x56, 0x0F, 0xFF, 0x00, 0x5A};
    constexpr double kHalfAFrameMs = 1000.0 / 60 / 2;
    struct Shown {
        wxString status;
        std::vector<FlipTiming> flips;
    };
    const std::vector<std::uint32_t> nominal = FlipInstants(BuildSignal(program));
    const auto run = MeasureUndisturbed<Shown>(kHalfAFrameMs, "the transmission", [&](std::string& disturbed) {
        auto* dialog = new ScreenProgrammerDialog(frame);
        dialog->SetProgram(program);
        dialog->Show();
        EXPECT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
        auto* status = FirstChildOf<wxStaticText>(dialog);
        EXPECT_TRUE(PumpUntil([&] {
            // The frame clock runs once the compositor has drawn the dialog.
            if (!dialog->FramePaced() && status->GetLabel() != "Ready to program") return false;
            if (status->GetLabel() == "Ready to program") SendClick(dialog->FindWindow(0));
            return true;
        }));
        // Done, or Failed where the machine held the screen up.
        EXPECT_TRUE(PumpUntil(
            [&] { return status->GetLabel() == "Programming...Done" || status->GetLabel() == "Programming...Failed"; },
            30s));
        EXPECT_TRUE(dialog->FramePaced()) << "the frame clock was not available";
        // The last presentations arrive a frame or two after the last flip.
        const auto allReported = [&] {
            for (const FlipTiming& flip : dialog->SentFlips())
                if (!flip.presentedMs) return false;
            return true;
        };
        EXPECT_TRUE(PumpUntil(allReported, 2s)) << "the compositor did not report every presentation";
        Shown shown{status->GetLabel(), dialog->SentFlips()};
        dialog->Destroy();
        // The compositor or the GUI thread alone can be held up while the
        // probe runs: the presentations show it in a few intervals.
        std::vector<double> presented;
        for (const FlipTiming& flip : shown.flips) presented.push_back(flip.At(flip.Best()));
        const std::vector<double> off = IntervalsOffBy(kHalfAFrameMs, presented, nominal);
        if (HeldUpNowAndThen(off))
            disturbed = "the screen was held up " + std::to_string(std::lround(off.front())) + " ms";
        return shown;
    });
    if (!run.value) GTEST_SKIP() << run.skipReason;

    EXPECT_EQ(run.value->status, "Programming...Done");
    const std::vector<FlipTiming>& flips = run.value->flips;
    ASSERT_EQ(flips.size(), 10 * program.size());
    int reported = 0;
    double worstOffMs = 0;
    for (std::size_t i = 1; i < flips.size(); ++i) {
        if (!flips[i].presentedMs || !flips[i - 1].presentedMs) continue;
        ++reported;
        const double period = flips[i].framePeriodMs;
        const int frames = FramesForInterval(flips[i].nominalMs - flips[i - 1].nominalMs, period, true);
        const double shownMs = *flips[i].presentedMs - *flips[i - 1].presentedMs;
        worstOffMs = std::max(worstOffMs, std::abs(shownMs - frames * period));
        // The compositor's own timestamps wobble by a few milliseconds; a
        // frame more or less would be a whole period.
        EXPECT_EQ(std::lround(shownMs / period), frames) << "interval " << i << ": " << shownMs << " ms";
    }
    std::printf(
        "presentation feedback: %d of %zu intervals reported, frame period %.3f ms, "
        "worst distance from the whole frames: %.3f ms\n",
        reported, flips.size() - 1, flips.back().framePeriodMs, worstOffMs);
}

TEST_F(WaylandWindowTest, ExitAsksToSaveAModifiedSequenceAndCloses) {
    NewSequence();
    AddChange(0, 0.5);
    ASSERT_TRUE(frame->IsModified());
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->exitItem), ExpectSavePrompt(wxID_NO));
    ASSERT_TRUE(PumpUntilDestroyed(frame));
    frame = nullptr;
}

// Under Wayland a window cannot place itself: the stored size comes back
// (limited to the display), the compositor chooses the place, and the
// stored position stays for the next start on X11.
class WaylandGeometryTest : public WxTest {
protected:
    void SetUp() override { ASSERT_TRUE(UnderWayland()) << "not a Wayland client: run through wayland-smoke.sh"; }

    // Starts the window and returns its size once shown; closes it with size.
    wxSize StartAndCloseAt(std::optional<wxSize> size = std::nullopt) {
        auto* frame = new MainFrameProbe;
        frame->Show();
        EXPECT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
        EXPECT_TRUE(PumpUntilGeometryStable(*frame));
        const wxSize shown = frame->GetSize();
        if (size) {
            frame->SetSize(*size);
            EXPECT_TRUE(PumpUntil([&] { return frame->GetSize() == *size; }));
        }
        frame->Close();
        EXPECT_TRUE(PumpUntilDestroyed(frame));
        return shown;
    }
};

TEST_F(WaylandGeometryTest, StoredSizeComesBackAndTheStoredPositionStays) {
    WriteStore("[Sequencer]\nWidth=640\nHeight=480\nPosX=30\nPosY=40\nDeviceID=1\n");
    EXPECT_EQ(StartAndCloseAt(wxSize(700, 520)), wxSize(640, 480));
    EXPECT_EQ(StoredValue("Width"), 700);
    EXPECT_EQ(StoredValue("Height"), 520);
    EXPECT_EQ(StoredValue("PosX"), 30) << "a Wayland window knows no position to store";
    EXPECT_EQ(StoredValue("PosY"), 40);
    EXPECT_EQ(StoredValue("DeviceID"), 1);
    EXPECT_EQ(StartAndCloseAt(), wxSize(700, 520));
}

TEST_F(WaylandGeometryTest, SizeStoredOnALargerDisplayIsLimitedToThisOne) {
    WriteStore("[Sequencer]\nWidth=5000\nHeight=4000\nPosX=2000\nPosY=100\n");
    const wxSize shown = StartAndCloseAt();
    const wxRect workArea = wxDisplay(0u).GetClientArea();
    EXPECT_LE(shown.x, workArea.width);
    EXPECT_LE(shown.y, workArea.height);
    EXPECT_GE(shown.x, 400);
    EXPECT_GE(shown.y, 400);
}

// A first start under Wayland stores the size alone; the next start there
// restores it.
TEST_F(WaylandGeometryTest, FirstStartStoresTheSizeForTheNext) {
    std::filesystem::remove_all(settingsHome.SettingsFile().parent_path());
    StartAndCloseAt(wxSize(620, 540));
    EXPECT_EQ(StoredValue("Width"), 620);
    EXPECT_EQ(StoredValue("Height"), 540);
    EXPECT_EQ(StoredValue("PosX"), std::nullopt);
    EXPECT_EQ(StoredValue("PosY"), std::nullopt);
    EXPECT_EQ(StartAndCloseAt(), wxSize(620, 540));
}

}  // namespace

}  // namespace brivon
