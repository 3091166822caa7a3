/*
 * Checks the main window of the sequencer piece by piece: its state with no sequence, the tool
 * images, the per-output columns and how they share space as the window is resized, the ON/OFF
 * buttons, the Repeat and Delete tools, cycle-length changes, focus movement on Enter, growth of
 * the window to fit a sequence, and how the percent fields look on the real screen. Most tests
 * open a sequence built by MakeSequence, act through the frame or simulated input, and compare
 * widgets, the compiled program and the gauge with the result. Tests that measure GTK layout or
 * screen pixels first pump events until the size, geometry or drawing has settled.
 */
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include "DialogExpectations.h"
#include "MainFrameProbe.h"
#include "ScreenCapture.h"
#include "TimeValue.h"
#include "WorkedExample.h"

namespace brivon {

namespace {

TEST_F(MainWindowTest, StartsWithoutSequence) {
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer");
    EXPECT_EQ(frame->GetMinSize(), wxSize(400, 400));
    EXPECT_EQ(TimeStep(), 1000u);
    EXPECT_FALSE(frame->IsSequenceOpen());
    // One entry per tool in toolbar order; with no sequence only New and Open can be used.
    const std::array<std::pair<int, bool>, 6> tools{{{ToolId(MainTool::New), true},
                                                     {ToolId(MainTool::Open), true},
                                                     {ToolId(MainTool::Save), false},
                                                     {ToolId(MainTool::Add), false},
                                                     {ToolId(MainTool::Delete), false},
                                                     {ToolId(MainTool::Repeat), false}}};
    for (const auto& [id, enabled] : tools) EXPECT_EQ(frame->toolBar->GetToolEnabled(id), enabled) << "tool " << id;
    for (wxWindow* field : {static_cast<wxWindow*>(frame->cycleText), static_cast<wxWindow*>(frame->programButton),
                            static_cast<wxWindow*>(frame->memoryGauge)})
        EXPECT_FALSE(field->IsShown());
    EXPECT_TRUE(frame->GetOutputs().empty());
    for (wxMenuItem* item :
         {frame->newItem, frame->openItem, frame->saveItem, frame->saveAsItem, frame->exitItem, frame->aboutItem})
        EXPECT_TRUE(item->IsEnabled()) << item->GetItemLabel();
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), "&File");
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(1), "&Help");
    EXPECT_EQ(frame->GetIcon().GetSize(), wxSize(32, 32));
}

// The loop relies on the tool ids from New to Repeat being consecutive; opposite corners (0,0) and
// (15,15) stand for all four.
TEST_F(MainWindowTest, ToolImagesAreSixteenPixelsWithTransparentCorners) {
    for (int id = ToolId(MainTool::New); id <= ToolId(MainTool::Repeat); ++id) {
        SCOPED_TRACE(id);
        const wxImage image = frame->toolBar->FindById(id)->GetNormalBitmap().ConvertToImage();
        ASSERT_EQ(image.GetSize(), wxSize(16, 16));
        EXPECT_TRUE(image.IsTransparent(0, 0));
        EXPECT_TRUE(image.IsTransparent(15, 15));
    }
}

TEST_F(MainWindowTest, BuildsOneOffColumnPerOutputOfTheDevice) {
    // Device index against the number of outputs it has: 0 has 4, 1 and 2 have 5.
    const std::array<std::pair<int, std::size_t>, 3> devices{{{0, 4}, {1, 5}, {2, 5}}};
    for (const auto& [device, columns] : devices) {
        SCOPED_TRACE(device);
        // Closing first makes each device's columns be built from nothing rather than on top of
        // the last device's.
        frame->Document().Close();
        Open(MakeSequence(device, 60000, {}));
        ASSERT_EQ(frame->GetOutputs().size(), columns);
        ASSERT_EQ(frame->outputButtons.size(), columns);
        EXPECT_EQ(frame->outputGrid->GetCols(), static_cast<int>(columns));
        EXPECT_EQ(frame->memoryGauge->GetRange(), 128);
        for (std::size_t i = 0; i < columns; ++i) {
            wxButton* button = frame->outputButtons[i];
            // A button's id is its column index.
            EXPECT_EQ(button->GetId(), static_cast<int>(i));
            EXPECT_EQ(button->GetLabel(), "OFF");
            EXPECT_EQ(button->GetBackgroundColour(), wxColour(175, 0, 0));
            EXPECT_EQ(button->GetForegroundColour(), wxColour(255, 255, 255));
            EXPECT_TRUE(Row(i)->Changes().empty());
            // The button sits above its timeline.
            EXPECT_EQ(button->GetPosition().x, Row(i)->GetPosition().x);
            EXPECT_LT(button->GetPosition().y, Row(i)->GetPosition().y);
        }
        EXPECT_TRUE(frame->cycleText->IsShown());
        EXPECT_EQ(frame->cycleText->GetValue(), "00:01:00");
    }
}

TEST_F(MainWindowTest, DeviceOutsideTheTableBuildsNothing) {
    // -1 and 3 lie just outside the device indices 0 to 2 used above: New builds no rows, and the
    // gauge range stays 63 instead of the 128 an open sequence gets.
    for (int device : {-1, 3}) {
        frame->Document().New(device, TimeValue(60000));
        EXPECT_FALSE(frame->IsSequenceOpen()) << device;
        EXPECT_TRUE(frame->GetOutputs().empty()) << device;
        EXPECT_EQ(frame->memoryGauge->GetRange(), 63) << device;
    }
}

TEST_F(MainWindowTest, ColumnsShareTheWidthAndTimelinesTakeTheExtraHeight) {
    Open(MakeSequence(1, 60000, {}));
    // -1 marks the first size, which has no earlier size to compare with.
    int lastButtonHeight = -1;
    int lastFrameHeight = 0, lastRowHeight = 0;
    // From the smallest the window can be: about 400 x 400, a little wider
    // where the fields need it.
    const wxSize smallest = frame->GetMinSize();
    // 777x555 comes after a larger size, so shrinking is checked as well as growing.
    for (const wxSize size : {smallest, wxSize(641, 480), wxSize(903, 700), wxSize(777, 555)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        // The watch starts before SetSize so the size event cannot be missed.
        const EventWatch resized(wxEVT_SIZE, frame);
        // The window may already have the first size; then no size event comes, hence the
        // !resizing escape below.
        const bool resizing = frame->GetSize() != size;
        frame->SetSize(size);
        ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == size; }));
        ASSERT_TRUE(!resizing || PumpUntilHandled(resized)) << "the rows were never laid out";
        // On a busy machine GTK may allocate the new size in more than one
        // step, the height a while after the width: judge the layout once
        // the row has taken the frame's change of height, or settled without.
        if (lastButtonHeight >= 0)
            PumpUntil([&] { return Row(0)->GetSize().y - lastRowHeight == size.y - lastFrameHeight; });
        // Measures only once the row stopped moving, so sizes from the same layout are compared.
        ASSERT_TRUE(PumpUntilGeometryStable(*Row(0)));
        const int width = Row(0)->GetSize().x;
        int right = 0;
        for (std::size_t i = 0; i < frame->GetOutputs().size(); ++i) {
            // Within 1 px, since the client width need not divide evenly among the columns.
            EXPECT_NEAR(Row(i)->GetSize().x, width, 1) << "column " << i;
            EXPECT_EQ(frame->outputButtons[i]->GetSize().x, Row(i)->GetSize().x) << "column " << i;
            // After the loop this is the right edge of the last column.
            right = Row(i)->GetRect().GetRight();
        }
        // The columns fill the client width (2-pixel borders on each side).
        EXPECT_NEAR(right + 3, frame->GetClientSize().x, 5);
        const int buttonHeight = frame->outputButtons[0]->GetSize().y;
        if (lastButtonHeight >= 0) {
            // Buttons keep their height at every size, and each row grows by as much as the frame
            // does: going from 641x480 to 903x700, the row gains 220 px of height.
            EXPECT_EQ(buttonHeight, lastButtonHeight);
            EXPECT_EQ(Row(0)->GetSize().y - lastRowHeight, size.y - lastFrameHeight);
        }
        // Remembered for the next size's comparison.
        lastButtonHeight = buttonHeight;
        lastRowHeight = Row(0)->GetSize().y;
        lastFrameHeight = size.y;
    }
}

TEST_F(MainWindowTest, OutputButtonSwitchesLabelColourAndInitialState) {
    Open(MakeSequence(0, 60000, {{15000, 45000}}));
    wxButton* button = frame->outputButtons[0];
    // The first click turns the output ON, the second back OFF; the title keeps its "*" after
    // both, since turning the state back does not clear the modified mark.
    const std::array<bool, 2> expectedOn{true, false};
    for (std::size_t click = 0; click < expectedOn.size(); ++click) {
        SCOPED_TRACE(click);
        const bool on = expectedOn[click];
        // Clicks 10 px apart never merge into a double click.
        ClickAt(button, wxPoint(button->GetSize().x / 2 - 10 + 20 * static_cast<int>(click), button->GetSize().y / 2));
        ASSERT_TRUE(PumpUntil([&] { return Row(0)->InitialState() == on; }));
        EXPECT_EQ(button->GetLabel(), on ? "ON" : "OFF");
        EXPECT_EQ(button->GetBackgroundColour(), on ? wxColour(0, 179, 11) : wxColour(175, 0, 0));
        EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer*");
        EXPECT_TRUE(frame->IsModified());
    }
    // Only the clicked output's initial state changes.
    EXPECT_FALSE(Row(1)->InitialState());
}

// The worked example of the device program: output 0 OFF changing at 10 s
// and 20 s, output 1 ON changing at 20 s, a cycle of 60 s.
TEST_F(MainWindowTest, RepeatToolRecompilesTheRowsIntoTheGauge) {
    Open(MakeSequence(0, 60000, {{10000, 20000}, {20000}}, {1}));
    EXPECT_FALSE(frame->IsModified());
    EXPECT_TRUE(frame->IsRepeatOn());
    EXPECT_EQ(frame->CompileProgram(), WorkedExampleProgram(true));
    // The worked example's program with repeat is 18 bytes, and the gauge shows that many.
    EXPECT_EQ(frame->memoryGauge->GetValue(), 18);

    frame->ClickTool(ToolId(MainTool::Repeat));
    EXPECT_FALSE(frame->IsRepeatOn());
    // Without repeat the program is 22 bytes and ends in 0x9D; gauge and modified mark follow.
    EXPECT_EQ(frame->CompileProgram().size(), 22u);
    EXPECT_EQ(frame->CompileProgram().back(), 0x9D);
    EXPECT_EQ(frame->memoryGauge->GetValue(), 22);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer*");
}

TEST_F(MainWindowTest, ProgramTooLongForTheDeviceFillsTheGauge) {
    std::vector<std::uint32_t> changes;
    // 40 changes on output 0, one per second from 1 s to 40 s.
    for (std::uint32_t s = 1; s <= 40; ++s) changes.push_back(s * 1000);
    Open(MakeSequence(0, 60000, {changes}));
    // 4 × 41 + 6 = 170 bytes, above the gauge's range of 128, so the gauge stops at full.
    EXPECT_EQ(frame->CompileProgram().size(), 4u * 41 + 6);
    EXPECT_EQ(frame->memoryGauge->GetValue(), 128);
}

TEST_F(MainWindowTest, ShowSequenceAndCurrentSequenceAgree) {
    // Device 2 with a 90 s cycle; rows 3 and 4 get no changes, and repeat is off so the Repeat
    // tool's state is checked against a value other than the default.
    auto sequence = MakeSequence(2, 90000, {{1000, 30000}, {}, {5000, 6000, 89000}}, {0, 4});
    sequence.repeat = false;
    Open(sequence);
    EXPECT_EQ(frame->CurrentSequence(), sequence);
    EXPECT_EQ(frame->GetDeviceIndex(), 2);
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer");
    EXPECT_FALSE(frame->toolBar->GetToolState(ToolId(MainTool::Repeat)));
    EXPECT_TRUE(frame->toolBar->GetToolEnabled(ToolId(MainTool::Add)));
    // Open selects nothing, so Delete has no interval to act on.
    EXPECT_FALSE(frame->toolBar->GetToolEnabled(ToolId(MainTool::Delete)));
    for (std::size_t i = 0; i < 5; ++i) {
        const bool on = sequence.outputs[i].InitialState();
        EXPECT_EQ(frame->outputButtons[i]->GetLabel(), on ? "ON" : "OFF") << i;
        EXPECT_EQ(frame->outputButtons[i]->GetBackgroundColour(), on ? frame->onColour : frame->offColour) << i;
    }
    // The gauge agrees with the free CompileProgram on the same sequence.
    EXPECT_EQ(frame->memoryGauge->GetValue(), static_cast<int>(CompileProgram(sequence).size()));
}

TEST_F(MainWindowTest, DeleteRemovesTheChangeThatEndsTheSelectedInterval) {
    // Interval 1 runs from 20000 to 60000; Delete removes 60000 and keeps 20000.
    Open(MakeSequence(0, 100000, {{20000, 60000}}));
    Row(0)->SetSelectedInterval(1);
    ASSERT_TRUE(frame->toolBar->GetToolEnabled(ToolId(MainTool::Delete)));
    frame->ClickTool(ToolId(MainTool::Delete));
    ASSERT_EQ(Row(0)->Changes().size(), 1u);
    EXPECT_EQ(Row(0)->Changes()[0].ms, 20000u);
    EXPECT_EQ(Row(0)->SelectedInterval(), -1);
    // With the selection gone Delete is disabled and the interval fields are emptied or disabled.
    EXPECT_EQ(frame->GetSelectedOutput(), nullptr);
    EXPECT_FALSE(frame->toolBar->GetToolEnabled(ToolId(MainTool::Delete)));
    EXPECT_TRUE(frame->startText->GetValue().empty());
    EXPECT_FALSE(frame->endText->IsEnabled());
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(frame->memoryGauge->GetValue(), static_cast<int>(frame->CompileProgram().size()));
}

TEST_F(MainWindowTest, NewCycleLengthReachesEveryRowAndDropsTheSelection) {
    Open(MakeSequence(0, 100000, {{20000, 60000}, {90000}}));
    Row(0)->SetSelectedInterval(1);
    // true scales every change with the cycle, 100000 to 50000 ms: 20000 → 10000, 60000 → 30000,
    // 90000 → 45000, and row 2, having no changes, still takes the new cycle.
    frame->ApplyCycleTime(TimeValue(50000), true);
    EXPECT_EQ(frame->GetCycleTime().ms, 50000u);
    EXPECT_EQ(frame->cycleText->GetValue(), "00:00:50");
    ASSERT_EQ(Row(0)->Changes().size(), 2u);
    EXPECT_EQ(Row(0)->Changes()[0].ms, 10000u);
    EXPECT_EQ(Row(0)->Changes()[1].ms, 30000u);
    EXPECT_EQ(Row(1)->Changes()[0].ms, 45000u);
    EXPECT_EQ(Row(2)->CycleTime().ms, 50000u);
    EXPECT_EQ(Row(0)->SelectedInterval(), -1);
    EXPECT_EQ(frame->GetSelectedOutput(), nullptr);
    EXPECT_TRUE(frame->startText->GetValue().empty());
    EXPECT_FALSE(frame->toolBar->GetToolEnabled(ToolId(MainTool::Delete)));
    EXPECT_TRUE(frame->IsModified());

    // false keeps times as they are: 10000 and 30000 fit in 40000 and stay, while row 1's 45000
    // lies beyond the new cycle and goes.
    frame->ApplyCycleTime(TimeValue(40000), false);
    EXPECT_EQ(Row(0)->Changes().size(), 2u);
    EXPECT_TRUE(Row(1)->Changes().empty());
    EXPECT_EQ(frame->memoryGauge->GetValue(), static_cast<int>(frame->CompileProgram().size()));
}

TEST_F(MainWindowTest, ClosingWithASelectionLeavesNoneForTheNextSequence) {
    Open(MakeSequence(0, 100000, {{20000, 60000}}));
    Row(0)->SetSelectedInterval(1);
    // Close runs while row 0 still has a selected interval.
    frame->Document().Close();
    EXPECT_EQ(frame->GetSelectedOutput(), nullptr);
    EXPECT_TRUE(frame->GetOutputs().empty());
    EXPECT_FALSE(frame->cycleText->IsShown());
    EXPECT_FALSE(frame->toolBar->GetToolEnabled(ToolId(MainTool::Add)));
    // A different device, so the rows are new ones, yet none starts selected and the start field
    // stays disabled.
    Open(MakeSequence(1, 100000, {{20000, 60000}}));
    EXPECT_EQ(frame->GetSelectedOutput(), nullptr);
    for (SequencerOutput* row : frame->GetOutputs()) EXPECT_EQ(row->SelectedInterval(), -1);
    EXPECT_FALSE(frame->startText->IsEnabled());
}

// Enter moves the focus on to the next field that can be edited.
TEST_F(MainWindowTest, EnterMovesTheFocusOn) {
    Open(MakeSequence(0, 100000, {{20000, 60000}}));
    struct Case {
        int interval;  // -1: nothing selected
        wxTextCtrl* field;
        wxWindow* focusTo;
    };
    wxTextCtrl* cycle = frame->cycleText;
    wxTextCtrl* start = frame->startText;
    wxTextCtrl* end = frame->endText;
    wxWindow* program = frame->programButton;
    // clang-format off
    const std::vector<Case> cases{
        {-1, cycle, program}, {0, cycle, end}, {0, end, program}, {1, cycle, start},
        {1, start, end},      {1, end, program}, {2, start, program}, {2, cycle, start},
    };
    // clang-format on
    wxUIActionSimulator keyboard;
    // From the cases: in interval 0, before the first change, only End can be edited, so Enter in
    // Cycle skips Start; in interval 2, after the last change, only Start can, so Enter in Start
    // skips End; with no selection Enter leads from Cycle straight to the program button.
    for (const Case& c : cases) {
        wxTextCtrl* field = c.field;
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << ", field " << field->GetId());
        // Selecting first sets which fields are enabled before the focus is placed.
        Row(0)->SetSelectedInterval(c.interval);
        field->SetFocus();
        // The Enter below goes to whatever holds the focus, so the test waits until the field
        // really has it.
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
        keyboard.Char(WXK_RETURN);
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == c.focusTo; }));
    }
}

// In the default 400 x 400 window five rows would be squeezed below their
// minimum and the End field pushed to the bottom edge: the window grows until
// every control gets its minimum size, and stays free to grow further.
TEST_F(MainWindowTest, ShowingASequenceGrowsTheWindowToFitIt) {
    frame->SetSize(wxSize(400, 400));
    ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(400, 400); }));
    Open(MakeSequence(1, 60000, {}));
    // Row 4 is the last of the five; waiting on it covers the whole growth of the window.
    ASSERT_TRUE(PumpUntil([&] { return Row(4)->GetSize().y >= SequencerOutput::kMinHeight; }))
        << "rows of " << Row(4)->GetSize().y << " pixels";
    for (std::size_t i = 0; i < frame->GetOutputs().size(); ++i) {
        EXPECT_GE(Row(i)->GetSize().x, SequencerOutput::kMinWidth) << "row " << i;
        EXPECT_GE(Row(i)->GetSize().y, SequencerOutput::kMinHeight) << "row " << i;
    }
    const wxRect client(frame->GetClientSize());
    // Inflate(5) asks for a 5 px margin between each control and the client edge.
    for (const wxWindow* control : std::initializer_list<const wxWindow*>{frame->endText, frame->endPercentText,
                                                                          frame->programButton, frame->memoryGauge})
        EXPECT_TRUE(client.Contains(control->GetRect().Inflate(5))) << "with its border inside the window";

    // The window accepting a larger size shows that fitting the sequence set no maximum size.
    const wxSize larger = frame->GetSize() + wxSize(120, 90);
    frame->SetSize(larger);
    EXPECT_TRUE(PumpUntil([&] { return frame->GetSize() == larger; }));
}

// New and Open build rows in select mode: the Add tool must not stay pressed.
TEST_F(MainWindowTest, AddToolShowsSelectModeAfterNewAndOpen) {
    const auto sequence = MakeSequence(0, 60000, {{10000}});
    Open(sequence);
    // Add is pressed before New so that New has a pressed state to reset.
    frame->ClickTool(ToolId(MainTool::Add));
    ASSERT_TRUE(frame->toolBar->GetToolState(ToolId(MainTool::Add)));
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::New)), wxExpectModal<SequencerNewDialog>(1, "1 min"));
    EXPECT_FALSE(frame->toolBar->GetToolState(ToolId(MainTool::Add))) << "after New";
    EXPECT_EQ(Row(0)->GetEditMode(), EditMode::Select);

    // Pressed again, this time to be reset by Open.
    frame->ClickTool(ToolId(MainTool::Add));
    Open(sequence);
    EXPECT_FALSE(frame->toolBar->GetToolState(ToolId(MainTool::Add))) << "after Open";
    EXPECT_EQ(Row(0)->GetEditMode(), EditMode::Select);
}

// The columns of a field on the screen that hold text, darker than the
// field's light background and border: first and last, or -1 without text.
std::pair<int, int> TextColumns(wxTextCtrl* field, const wxString& text) {
    field->ChangeValue(text);
    // Two frames: the text is on the screen. A fixed time, as GTK scrolls the
    // entry's text over more than one frame: the first change on the screen
    // is not yet the text as it stays.
    PumpForTimeItself(std::chrono::milliseconds(100));
    const ScreenArea shown = Capture(field->GetScreenRect());
    int first = -1, last = -1;
    // Columns are scanned left to right; a dark pixel in any row marks the whole column, so first
    // and last are the outermost columns holding text.
    for (int x = 0; x < shown.width; ++x)
        for (int y = 0; y < shown.height; ++y) {
            // The capture is stored row by row, width pixels to a row.
            const std::uint32_t pixel = shown.pixels[static_cast<std::size_t>(y * shown.width + x)];
            // Brightness is the average of the three 8-bit channels taken from bits 16–23, 8–15
            // and 0–7.
            const std::uint32_t brightness = ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
            if (brightness >= 170) continue;
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

// At 60 pixels GTK's entries cut "100.00%" to "100.0": on the screen the
// "%" adds its whole width to "100.00", and room remains after it.
TEST_F(MainWindowTest, PercentFieldsShowTheWholeWidestValue) {
    Open(MakeSequence(0, 60000, {{45000}}));
    Row(0)->SetSelectedInterval(1);
    for (wxTextCtrl* field : {frame->startPercentText, frame->endPercentText}) {
        // "100.00" alone gives the reference: the same start column, and a right end that moves
        // right by about the width of "%" (3 px allowed).
        const auto [digitsFirst, digitsLast] = TextColumns(field, "100.00");
        const auto [first, last] = TextColumns(field, "100.00%");
        ASSERT_GE(digitsFirst, 0) << "no text on the screen";
        EXPECT_EQ(first, digitsFirst);
        EXPECT_GE(last - digitsLast, field->GetTextExtent("%").x - 3) << "the whole \"%\" shows";
        // The text must stop more than 3 px before the field's right edge.
        EXPECT_LT(last, field->GetSize().x - 3) << "room after the text";
    }
}

}  // namespace

}  // namespace brivon
