/*
 * Drives the main window's timeline rows with simulated mouse input and checks what follows: the
 * selected interval, the time and percentage fields, the toolbar, the title and the modified flag.
 * The fixture resizes the frame, opens one sequence, and offers Click, MoveTo and ExpectField on
 * top of the base's PointAt and ClickAt. The simulated input reaches the rows through the event
 * loop, so every step pumps events until the awaited state shows before it checks anything. Click
 * shares one counter across a test so that its x offset flips on each call.
 */
#include <array>
#include <cstdint>
#include <vector>

#include <wx/uiaction.h>

#include "DialogExpectations.h"
#include "MainFrameProbe.h"

namespace brivon {

namespace {

// Rows tall enough for their minimum height; output 0 changes at 20 s and
// 60 s of a 100 s cycle, output 1 at 50 s, the others never.
class TimelineMouseTest : public MainWindowTest {
protected:
    // Resizes first, then opens the sequence, so rows are laid out at their final height before
    // any test computes points from that height.
    void SetUp() override {
        MainWindowTest::SetUp();
        frame->SetSize(600, 700);
        // The new size may not apply at once; waiting for it keeps PointAt's positions in step
        // with the height the rows end up with.
        ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(600, 700); }));
        Open(MakeSequence(0, 100000, {{20000, 60000}, {50000}}));
        ASSERT_GE(Row(0)->GetSize().y, SequencerOutput::kMinHeight);
    }

    void Click(SequencerOutput* row, double fractionOfCycle) {
        // Alternate the x position so that two clicks never merge into a double click.
        const int dx = (clicks++ % 2) * 12 - 6;
        ClickAt(row, PointAt(row, fractionOfCycle, dx));
    }

    void MoveTo(wxWindow* window, const wxPoint& clientPoint) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->ClientToScreen(clientPoint));
    }

    // Checks the text and the enabled state together, so one call covers both what a field shows
    // and whether the user may edit it.
    void ExpectField(wxTextCtrl* field, const char* text, bool enabled) {
        EXPECT_EQ(field->GetValue(), text);
        EXPECT_EQ(field->IsEnabled(), enabled);
    }

    // Counts the calls to Click within one test; only its parity is used.
    int clicks = 0;
};

TEST_F(TimelineMouseTest, ClickSelectsTheIntervalAndShowsItsTimes) {
    struct Case {
        double at;
        int interval;
        const char* start;
        const char* startPercent;
        const char* end;
        const char* endPercent;
        bool startEnabled;
        bool endEnabled;
    };
    // On the 100 s cycle, 0.10 is 10 s, inside interval 0 (0 to 20 s); 0.40 is 40 s, inside
    // interval 1 (20 to 60 s); 0.80 is 80 s, inside interval 2 (60 to 100 s). The start of the
    // first interval and the end of the last are the cycle's bounds and are expected to be
    // disabled.
    const std::array<Case, 3> cases{{
        {0.10, 0, "00:00:00", "0.00%", "00:00:20", "20.00%", false, true},
        {0.40, 1, "00:00:20", "20.00%", "00:01:00", "60.00%", true, true},
        {0.80, 2, "00:01:00", "60.00%", "00:01:40", "100.00%", true, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Click(Row(0), c.at);
        ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == c.interval; }));
        EXPECT_EQ(frame->GetSelectedOutput(), Row(0));
        ExpectField(frame->startText, c.start, c.startEnabled);
        ExpectField(frame->startPercentText, c.startPercent, c.startEnabled);
        ExpectField(frame->endText, c.end, c.endEnabled);
        ExpectField(frame->endPercentText, c.endPercent, c.endEnabled);
        EXPECT_TRUE(frame->toolBar->GetToolEnabled(ToolId(MainTool::Delete)));
        // Selecting an interval must not mark the document modified.
        EXPECT_FALSE(frame->IsModified());
    }
}

TEST_F(TimelineMouseTest, SelectionMovesBetweenRowsAndSkipsEmptyRows) {
    Click(Row(0), 0.40);
    ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == 1; }));

    // Output 1 changes only at 50 s, so 80 s lands in its interval 1 (50 to 100 s); the selection
    // must leave output 0.
    Click(Row(1), 0.80);
    ASSERT_TRUE(PumpUntil([&] { return Row(1)->SelectedInterval() == 1; }));
    EXPECT_EQ(Row(0)->SelectedInterval(), -1);
    EXPECT_EQ(frame->GetSelectedOutput(), Row(1));
    ExpectField(frame->startText, "00:00:50", true);
    ExpectField(frame->startPercentText, "50.00%", true);
    // The end of output 1's last interval is the cycle end, 00:01:40 (100 s), and stays disabled.
    ExpectField(frame->endText, "00:01:40", false);

    // A row without changes takes no selection; the other row keeps its own.
    const EventWatch release(wxEVT_LEFT_UP, Row(2));
    Click(Row(2), 0.30);
    ASSERT_TRUE(PumpUntilHandled(release)) << "the click never reached the row";
    EXPECT_EQ(Row(2)->SelectedInterval(), -1);
    EXPECT_EQ(Row(1)->SelectedInterval(), 1);
    EXPECT_EQ(frame->GetSelectedOutput(), Row(1));
    ExpectField(frame->startText, "00:00:50", true);
}

TEST_F(TimelineMouseTest, AddToolAddsTheTimeUnderThePointerOnce) {
    Click(Row(0), 0.40);
    ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == 1; }));

    // Pressing Add puts every row into Add mode and clears any selection, which also empties and
    // disables the fields and disables Delete.
    frame->ClickTool(ToolId(MainTool::Add));
    for (SequencerOutput* row : frame->GetOutputs()) {
        EXPECT_EQ(row->GetEditMode(), EditMode::Add);
        EXPECT_EQ(row->SelectedInterval(), -1);
    }
    EXPECT_EQ(frame->GetSelectedOutput(), nullptr);
    ExpectField(frame->startText, "", false);
    ExpectField(frame->endPercentText, "", false);
    EXPECT_FALSE(frame->toolBar->GetToolEnabled(ToolId(MainTool::Delete)));

    SequencerOutput* row = Row(1);
    // The expected time is the pointer's share of the row height times the 100000 ms cycle,
    // rounded down to a whole second: with a height of 200, y 75 gives 37500 ms and so 37000.
    const wxPoint point = PointAt(row, 0.375);
    MoveTo(row, point);
    // Matching the exact y ensures the hover texts read next belong to this point and not to an
    // earlier pointer position.
    ASSERT_TRUE(PumpUntil([&] { return row->IsHoverVisible() && row->HoverY() == point.y; }));
    const wxString shownTime = row->HoverTimeText();
    const int height = row->GetSize().y;
    const auto expectedMs = static_cast<std::uint32_t>(static_cast<double>(point.y) / height * 100000) / 1000 * 1000;
    EXPECT_EQ(row->HoverPercentText(), wxString::Format("%.1f%%", 100.0 * point.y / height));

    ClickAt(row, point);
    // Output 1 already had one change at 50 s; the new one, near 37 s, sorts before it and so
    // becomes Changes()[0].
    ASSERT_TRUE(PumpUntil([&] { return row->Changes().size() == 2; }));
    EXPECT_EQ(row->Changes()[0].ms, expectedMs);
    EXPECT_EQ(wxString::FromUTF8(row->Changes()[0].text), shownTime);
    // One successful add ends Add mode everywhere and releases the tool. It also marks the
    // document modified, which shows as the star in the title and the enabled Save, and refreshes
    // the memory gauge to the compiled program's size.
    EXPECT_FALSE(row->IsHoverVisible());
    EXPECT_FALSE(frame->toolBar->GetToolState(ToolId(MainTool::Add)));
    for (SequencerOutput* each : frame->GetOutputs()) EXPECT_EQ(each->GetEditMode(), EditMode::Select);
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer*");
    EXPECT_TRUE(frame->toolBar->GetToolEnabled(ToolId(MainTool::Save)));
    EXPECT_EQ(frame->memoryGauge->GetValue(), static_cast<int>(frame->CompileProgram().size()));
    EXPECT_EQ(frame->GetSelectedOutput(), nullptr);
}

TEST_F(TimelineMouseTest, AddRefusesTheStartOfTheCycleWithAMessage) {
    frame->ClickTool(ToolId(MainTool::Add));
    SequencerOutput* row = Row(2);
    // One pixel from the top is taken as the cycle's start, which Add refuses with an error box.
    const wxPoint nearTop(row->GetSize().x / 2, 1);
    MoveTo(row, nearTop);
    ASSERT_TRUE(PumpUntil([&] { return row->IsHoverVisible(); }));
    // wxTEST_DIALOG runs the block and requires exactly the expected message box; waiting on
    // DialogWatch keeps the block open until the box has been shown.
    wxTEST_DIALOG(
        {
            const DialogWatch dialogs;
            ClickAt(row, nearTop);
            EXPECT_TRUE(PumpUntil([&] { return dialogs.Came() > 0; }));
        },
        ExpectMessageBox("Brivon - Add time error!", "Can not add a time that is zero or equal to the cycle time",
                         wxOK | wxICON_ERROR)
            .WithParent(frame));  // the toolkit parents message boxes to the row's window
    // A refused add leaves the row empty, still in Add mode with its marker shown, the tool still
    // down and the document unmodified.
    EXPECT_TRUE(row->Changes().empty());
    EXPECT_EQ(row->GetEditMode(), EditMode::Add);
    EXPECT_TRUE(row->IsHoverVisible());
    EXPECT_TRUE(frame->toolBar->GetToolState(ToolId(MainTool::Add)));
    EXPECT_FALSE(frame->IsModified());

    // Leaving the row removes the marker at once.
    MoveTo(frame->cycleText, wxPoint(5, 5));
    EXPECT_TRUE(PumpUntil([&] { return !row->IsHoverVisible(); }));

    // Releasing the tool ends add mode without adding anything.
    frame->ClickTool(ToolId(MainTool::Add));
    for (SequencerOutput* each : frame->GetOutputs()) EXPECT_EQ(each->GetEditMode(), EditMode::Select);
    EXPECT_FALSE(frame->IsModified());
}

}  // namespace

}  // namespace brivon
