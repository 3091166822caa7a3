/*
 * Drives one whole session through simulated clicks and keys: New answered in its dialog, three
 * changes added with the Add tool, one interval retyped, the cycle doubled with scaling, the file
 * saved, the window closed, and the file reopened in a fresh window. After each input the test
 * waits with PumpUntil for the model to show its effect before the next step, because simulated
 * input is handled only as the event loop runs. The sequence and compiled program captured before
 * closing are compared with what the reopened window holds.
 */
#include <filesystem>

#include <wx/uiaction.h>

#include "EditMessages.h"
#include "TimeFieldTest.h"

namespace brivon {

namespace {

using enum QueryResult;

class JourneyTest : public TimeFieldTest {
protected:
    // Clicks into the field, empties it and types text, then Enter.
    void TypeWithKeys(wxTextCtrl* field, const char* text) {
        TypeKeys(field, text);
        wxUIActionSimulator().Char(WXK_RETURN);
    }
};

// From an empty window to a saved sequence and back in a new window, all
// by clicks and keys.
TEST_F(JourneyTest, CreateEditSaveCloseAndOpenAgain) {
    // A fixed size, waited for, so the clicks below land on rows laid out at a known size.
    frame->SetSize(600, 720);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(600, 720); }));
    // The watch starts before New so that no paint of the rows New builds is missed.
    const EventWatch paints(wxEVT_PAINT);
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::New)), wxExpectModal<SequencerNewDialog>(1, "1 min"));
    ASSERT_EQ(frame->GetOutputs().size(), 5u);
    ASSERT_TRUE(PumpUntilEachSeen(paints, frame->GetOutputs())) << "the rows never reached the screen";

    // Three changes added with the mouse, one click per use of the Add tool.
    const std::vector<std::pair<std::size_t, double>> additions{{0, 0.25}, {0, 0.5}, {2, 0.75}};
    // dx grows by 7 per click (7, 14, 21), so no two clicks hit the same point and none merge into
    // a double click.
    int dx = 0;
    for (const auto& [row, at] : additions) {
        const std::size_t before = Row(row)->Changes().size();
        frame->ClickTool(ToolId(MainTool::Add));
        ClickAt(Row(row), PointAt(Row(row), at, dx += 7));
        ASSERT_TRUE(PumpUntil([&] { return Row(row)->Changes().size() == before + 1; }));
    }
    // Clicked times come from pixels and are inexact: 0.25 and 0.5 of the 60000 ms cycle only need
    // to fall near 15000 and 30000.
    ASSERT_EQ(ChangesOf(0).size(), 2u);
    ASSERT_GT(ChangesOf(0)[0], 10000u);
    ASSERT_LT(ChangesOf(0)[1], 40000u);

    // The interval between the two changes of output 0, moved by typing.
    ClickAt(Row(0), PointAt(Row(0), 0.375));
    ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == 1; }));
    TypeWithKeys(frame->startText, "10 s");
    ASSERT_TRUE(PumpUntil([&] { return ChangesOf(0).front() == 10000; }));
    TypeWithKeys(frame->endText, "0:40");
    ASSERT_TRUE(PumpUntil([&] { return ChangesOf(0) == std::vector<std::uint32_t>{10000, 40000}; }));
    EXPECT_EQ(frame->startText->GetValue(), "00:00:10");
    EXPECT_EQ(frame->endText->GetValue(), "00:00:40");
    // 40000 of 60000 ms is 66.666…%, shown rounded to two decimals.
    EXPECT_EQ(frame->endPercentText->GetValue(), "66.67%");

    // Twice the cycle, every change scaled with it.
    const std::uint32_t lastChange = ChangesOf(2).front();
    // Lengthening to 2 min raises the query; ScaleByPercent doubles each change, so 10000 and
    // 40000 become 20000 and 80000.
    wxTEST_DIALOG(
        {
            TypeWithKeys(frame->cycleText, "2 min");
            ASSERT_TRUE(PumpUntil([&] { return frame->GetCycleTime().ms == 120000; }));
        },
        wxExpectModal<SequencerQueryDialog>(ScaleByPercent, kLengthenCycleQuery));
    EXPECT_EQ(ChangesOf(0), (std::vector<std::uint32_t>{20000, 80000}));
    EXPECT_EQ(ChangesOf(2), (std::vector<std::uint32_t>{2 * lastChange}));
    EXPECT_EQ(frame->memoryGauge->GetValue(), static_cast<int>(frame->CompileProgram().size()));

    const std::filesystem::path file = settingsHome.Root() / "journey.bvq";
    // The save dialog is answered with a path under the test's settings folder.
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Save)), ExpectFileDialog::Save(file));
    EXPECT_FALSE(frame->IsModified());
    const Sequence saved = frame->CurrentSequence();
    const Program program = frame->CompileProgram();

    PressCloseBox(frame);
    ASSERT_TRUE(FrameGone());

    // A new window after the first is gone; before any file is opened it already has device 1 of
    // the earlier session.
    StartAgain();
    EXPECT_EQ(frame->GetDeviceIndex(), 1);
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Open)), ExpectFileDialog::Open(file));
    EXPECT_EQ(frame->CurrentSequence(), saved);
    EXPECT_EQ(frame->CompileProgram(), program);
    EXPECT_FALSE(frame->IsModified());
    // No trailing "*": a file just opened counts as unmodified.
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer");
    EXPECT_EQ(frame->cycleText->GetValue(), "00:02:00");
    EXPECT_EQ(frame->memoryGauge->GetValue(), static_cast<int>(program.size()));
}

}  // namespace

}  // namespace brivon
