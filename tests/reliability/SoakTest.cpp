#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FrameDialogs.h"
#include "MainFrameProbe.h"
#include "ModalRun.h"
#include "ProcessThreads.h"
#include "Program.h"
#include "SequenceFile.h"

namespace brivon {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr unsigned kSeed = 20261212;

std::size_t ThreadCount() { return ThreadNames().size(); }

// Long sessions with a fixed seed: whatever order of actions breaks the
// program breaks it again on the next run.
class SoakTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        frame->SetSize(wxSize(900, 700));
        ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(900, 700); }));
    }

    int Random(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }

    std::mt19937 random{kSeed};
};

// The programming dialog opened, started and stopped at random moments and
// closed by Exit or the close box, 50 times: every worker ends with its dialog.
TEST_F(SoakTest, ProgrammingDialogStartedStoppedAndClosedAtRandom) {
    Open(MakeSequence(1, 60000, {{10000, 20000}, {20000}, {5000, 6000, 7000}}, {1}));
    const Program program = CompileProgram(frame->CurrentSequence());
    // The first dialog may start the toolkit's own helper threads for good.
    {
        ScreenProgrammerDialog warmUp(frame);
        warmUp.SetProgram(program);
        ShowModalAndAct(warmUp, unexpectedDialogs, [&] { SendClick(warmUp.FindWindow(wxID_OK)); });
    }
    ASSERT_TRUE(PumpPastQueued());
    const auto threadsBefore = ThreadCount();

    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScreenProgrammerDialog dialog(frame);
        dialog.SetProgram(program);
        const int presses = Random(4);
        const bool closeBox = Random(2) == 0;
        const int result = ShowModalAndAct(dialog, unexpectedDialogs, [&] {
            for (int press = 0; press < presses; ++press) {
                SendClick(dialog.FindWindow(0));
                PumpForTimeItself(milliseconds(Random(250)));
            }
            if (closeBox)
                PressCloseBox(&dialog);
            else
                SendClick(dialog.FindWindow(wxID_OK));
        });
        EXPECT_NE(result, kLeftOpen);
    }
    // The toolkit may end a helper thread of its own meanwhile: no more
    // threads than before, none of them a worker.
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= threadsBefore; }, milliseconds(2000)))
        << ThreadCount() << " threads, " << threadsBefore << " before";
    const std::vector<std::string> names = ThreadNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), ScreenProgrammerThread::kName), 0);
}

// 200 random edits through the window's own operations, saved and opened
// again every 20: the file always holds exactly the window's sequence.
TEST_F(SoakTest, RandomEditsSavedAndReopened) {
    const fs::path file = settingsHome.Root() / "soak.bvq";
    const auto written = SaveSequenceFile(file, MakeSequence(1, 60000, {{10000, 20000}, {20000}}, {1}));
    ASSERT_TRUE(written.ok) << written.failure.Message();
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Open)), ExpectFileDialog::Open(file));
    ASSERT_TRUE(frame->IsSequenceOpen());
    const std::uint32_t cycles[] = {30000, 60000, 90000, 600000, 3600000};
    // Edits of each kind that changed the sequence: every kind must reach it.
    int effective[5] = {};

    for (int edit = 1; edit <= 200; ++edit) {
        SCOPED_TRACE("edit " + std::to_string(edit));
        const std::size_t output = static_cast<std::size_t>(Random(static_cast<int>(frame->GetOutputs().size())));
        SequencerOutput* row = Row(output);
        // A press on the row well inside the cycle: never at zero or the end.
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(row);
        press.m_y = row->GetSize().y / 20 + Random(row->GetSize().y * 9 / 10);
        const Sequence before = frame->CurrentSequence();
        const int kind = Random(5);
        switch (kind) {
            case 0:  // add a change
                frame->ClickTool(ToolId(MainTool::Add));
                row->ProcessWindowEvent(press);
                break;
            case 1:  // select an interval and delete its start
                row->ProcessWindowEvent(press);
                if (frame->toolBar->GetToolEnabled(ToolId(MainTool::Delete)))
                    frame->ClickTool(ToolId(MainTool::Delete));
                break;
            case 2: SendClick(frame->outputButtons[output]); break;
            case 3: frame->ClickTool(ToolId(MainTool::Repeat)); break;
            default: frame->ApplyCycleTime(TimeValue(cycles[Random(5)]), Random(2) == 0); break;
        }
        ASSERT_TRUE(PumpPastQueued());
        if (frame->CurrentSequence() != before) ++effective[kind];

        if (edit % 20 == 0) {
            const Sequence shown = frame->CurrentSequence();
            frame->ClickTool(ToolId(MainTool::Save));
            ASSERT_FALSE(frame->IsModified());
            const ReadResult saved = ReadSequenceFile(file);
            ASSERT_TRUE(saved.ok) << saved.failure.Message();
            EXPECT_EQ(saved.value, shown);
            wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Open)), ExpectFileDialog::Open(file));
            EXPECT_EQ(frame->CurrentSequence(), shown);
        }
    }
    for (int kind = 0; kind < 5; ++kind) EXPECT_GT(effective[kind], 0) << "edit kind " << kind;
}

}  // namespace

}  // namespace brivon
