#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EditMessages.h"
#include "TimeFieldTest.h"

namespace brivon {

namespace {

using enum QueryResult;
using Changes = std::vector<std::uint32_t>;

class TimeEditTest : public TimeFieldTest {
protected:
    void ExpectUnmodifiedGauge() {
        EXPECT_EQ(frame->memoryGauge->GetValue(), static_cast<int>(frame->CompileProgram().size()));
    }
};

// Each answer of the cycle query through the real dialog reaches every row;
// the scaling rules themselves are the change lists' and the document's.
TEST_F(TimeEditTest, NewCycleLengthTruncatesAppendsOrScalesEveryRow) {
    struct Case {
        const char* name;
        std::uint32_t cycleMs;
        Changes changes;
        const char* typed;
        EditQuery query;
        QueryResult answer;
        const char* shown;
        Changes expected;
    };
    const EditQuery lengthen = kLengthenCycleQuery;
    const EditQuery shorten = kShortenCycleQuery;
    // clang-format off
    const std::vector<Case> cases{
        {"scale 10 s to 20 s", 10000, {2000, 5000, 8000}, "20 s", lengthen, ScaleByPercent, "00:00:20",
         {4000, 10000, 16000}},
        {"scale 20 s to 10 s", 20000, {4000, 10000, 16000}, "10 s", shorten, ScaleByPercent, "00:00:10",
         {2000, 5000, 8000}},
        {"truncate 10 s to 6 s", 10000, {2000, 6000, 8000}, "6 s", shorten, Truncate, "00:00:06", {2000, 6000}},
        {"append 10 s to 20 s", 10000, {2000, 6000, 8000}, "00:00:20", lengthen, Append, "00:00:20",
         {2000, 6000, 8000}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(MakeSequence(0, c.cycleMs, {c.changes, c.changes}));
        Select(0, 1);
        wxTEST_DIALOG(TypeAndLeave(frame->cycleText, c.typed), wxExpectModal<SequencerQueryDialog>(c.answer, c.query));
        const std::uint32_t newCycle = frame->GetCycleTime().ms;
        EXPECT_EQ(frame->cycleText->GetValue(), c.shown);
        EXPECT_EQ(ChangesOf(0), c.expected);
        EXPECT_EQ(ChangesOf(1), c.expected);
        for (SequencerOutput* row : frame->GetOutputs()) EXPECT_EQ(row->CycleTime().ms, newCycle);
        EXPECT_EQ(frame->GetSelectedOutput(), nullptr);
        EXPECT_FALSE(frame->startText->IsEnabled());
        EXPECT_TRUE(frame->IsModified());
        EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer*");
        ExpectUnmodifiedGauge();
    }
}

TEST_F(TimeEditTest, EqualCycleWrittenDifferentlyAsksNothingAndKeepsTheText) {
    Open(MakeSequence(0, 90000, {{30000}}));
    TypeAndLeave(frame->cycleText, "90 s");
    EXPECT_EQ(frame->cycleText->GetValue(), "90 s");
    EXPECT_EQ(frame->GetCycleTime().ms, 90000u);
    EXPECT_FALSE(frame->IsModified());

    // Another sequence of the same length shows its own time.
    Open(MakeSequence(1, 90000, {}));
    EXPECT_EQ(frame->cycleText->GetValue(), "00:01:30");
}

TEST_F(TimeEditTest, InvalidOrZeroCycleIsRestoredOrLeftForEditing) {
    Open(MakeSequence(0, 10000, {{2000, 8000}}));
    for (const char* typed : {"", "0", "00:00:00", "ten", "10"}) {
        for (const QueryResult answer : {Restore, Edit, Cancel}) {
            SCOPED_TRACE(testing::Message() << "\"" << typed << "\", answer " << static_cast<int>(answer));
            wxTEST_DIALOG(TypeAndLeave(frame->cycleText, typed),
                          wxExpectModal<SequencerQueryDialog>(answer, kInvalidCycleQuery));
            EXPECT_EQ(frame->cycleText->GetValue(), answer == Restore ? "00:00:10" : typed);
            // Edit does not take the focus back to the cycle field, not even a little later.
            PumpForTimeItself(std::chrono::milliseconds(30));
            EXPECT_EQ(wxWindow::FindFocus(), frame->programButton);
            EXPECT_EQ(ChangesOf(0), (Changes{2000, 8000}));
            EXPECT_EQ(frame->GetCycleTime().ms, 10000u);
            EXPECT_FALSE(frame->IsModified());
            frame->cycleText->ChangeValue("00:00:10");
        }
    }
}

TEST_F(TimeEditTest, CancelledCycleChangeRestoresTheTextAndTheFocus) {
    Open(MakeSequence(0, 10000, {{2000, 8000}}));
    Select(0, 1);
    for (const char* typed : {"20 s", "5 s"}) {
        SCOPED_TRACE(typed);
        wxTEST_DIALOG(TypeAndLeave(frame->cycleText, typed), wxExpectModal<SequencerQueryDialog>(Cancel));
        EXPECT_EQ(frame->cycleText->GetValue(), "00:00:10");
        EXPECT_TRUE(FocusIn(frame->cycleText));
        EXPECT_EQ(ChangesOf(0), (Changes{2000, 8000}));
        EXPECT_EQ(Row(0)->SelectedInterval(), 1);
        EXPECT_FALSE(frame->IsModified());
    }
}

// Output 0 of a 10 s cycle changes at 2, 4, 6 and 8 s.
// The window's part of moving a bound: the field reaches the document, the
// query its answer, and the row, the field and the gauge show the result.
// Every answer and neighbour is a case of the document's tests.
TEST_F(TimeEditTest, StartAndEndMoveOverOrStopAtTheirNeighbours) {
    enum Field { Start, End };
    struct Case {
        const char* name;
        Field field;
        int interval;
        const char* typed;
        std::optional<EditQuery> query;
        QueryResult answer;
        Changes expected;
        int selected;
        const char* shown;
    };
    const EditQuery startOverlap = kStartOverlapQuery;
    const EditQuery endOverlap = kEndOverlapQuery;
    // clang-format off
    const std::vector<Case> cases{
        {"start over the previous interval", Start, 3, "3 s", startOverlap, Overlap, {2000, 3000, 8000}, 2,
         "00:00:03"},
        {"end over the next interval, cancelled", End, 1, "7 s", endOverlap, Cancel, {2000, 4000, 6000, 8000}, 1,
         "00:00:04"},
        {"end before the last interval", End, 3, "9 s", {}, Append, {2000, 4000, 6000, 9000}, 3, "00:00:09"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(MakeSequence(0, 10000, {{2000, 4000, 6000, 8000}}));
        Select(0, c.interval);
        wxTextCtrl* field = c.field == Start ? frame->startText : frame->endText;
        const bool before = Row(0)->GetChangeList().StateAt(7000);
        if (c.query) {
            wxTEST_DIALOG(TypeAndLeave(field, c.typed), wxExpectModal<SequencerQueryDialog>(c.answer, *c.query));
        } else {
            TypeAndLeave(field, c.typed);
        }
        const bool applied = c.answer != Cancel;
        EXPECT_EQ(ChangesOf(0), c.expected);
        EXPECT_EQ(Row(0)->SelectedInterval(), c.selected);
        EXPECT_EQ(frame->GetSelectedOutput(), Row(0));
        EXPECT_EQ(field->GetValue(), c.shown);
        EXPECT_EQ(frame->IsModified(), applied);
        ExpectUnmodifiedGauge();
        if (c.answer == Overlap) {
            // Two changes went: the output's state at 7 s is the same; one went: inverted.
            const bool removedOdd = (4 - c.expected.size()) % 2 == 1;
            EXPECT_EQ(Row(0)->GetChangeList().StateAt(7000), removedOdd ? !before : before);
        }
    }
}

TEST_F(TimeEditTest, StartAndEndOutOfRangeAreRefusedWithAnErrorBox) {
    struct Case {
        bool start;
        int interval;
        const char* typed;
        const char* restored;
    };
    const std::vector<Case> cases{
        {true, 3, "8 s", "00:00:06"},   {true, 3, "00:00:00", "00:00:06"}, {true, 3, "9 s", "00:00:06"},
        {false, 1, "10 s", "00:00:04"}, {false, 1, "2 s", "00:00:04"},     {false, 1, "1 s", "00:00:04"},
    };
    Open(MakeSequence(0, 10000, {{2000, 4000, 6000, 8000}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Select(0, c.interval);
        wxTextCtrl* field = c.start ? frame->startText : frame->endText;
        wxTEST_DIALOG(TypeAndLeave(field, c.typed),
                      ExpectMessageBox(c.start ? kStartTimeError : kEndTimeError).WithParent(frame));
        EXPECT_EQ(field->GetValue(), c.restored);
        EXPECT_TRUE(FocusIn(field));
        EXPECT_EQ(ChangesOf(0), (Changes{2000, 4000, 6000, 8000}));
        EXPECT_FALSE(frame->IsModified());
    }
}

TEST_F(TimeEditTest, InvalidStartOrEndIsRestoredOrEditedInTheField) {
    Open(MakeSequence(0, 10000, {{2000, 4000, 6000, 8000}}));
    Select(0, 2);
    for (const bool start : {true, false}) {
        wxTextCtrl* field = start ? frame->startText : frame->endText;
        const EditQuery query = start ? kInvalidStartQuery : kInvalidEndQuery;
        const char* current = start ? "00:00:04" : "00:00:06";
        for (const QueryResult answer : {Restore, Edit, Cancel}) {
            SCOPED_TRACE(testing::Message() << (start ? "start" : "end") << ", answer " << static_cast<int>(answer));
            wxTEST_DIALOG(TypeAndLeave(field, "5 ms"), wxExpectModal<SequencerQueryDialog>(answer, query));
            EXPECT_EQ(field->GetValue(), answer == Restore ? current : "5 ms");
            if (answer != Restore) {
                EXPECT_TRUE(FocusIn(field));
            }
            EXPECT_FALSE(frame->IsModified());
            field->ChangeValue(current);
        }
    }
}

// With real dialogs and real clicks, quick or held down a while: the click
// that took the focus from the field still acts, the query comes once, and
// the focus ends where each answer puts it.
TEST_F(TimeEditTest, RealClickAwayAsksOnceAndLeavesTheFocusWherePromised) {
    struct Case {
        const char* name;
        bool cycle;
        const char* typed;
        QueryResult answer;
        const char* shown;
        bool held;
    };
    const std::vector<Case> cases{
        {"cycle change cancelled", true, "20 s", Cancel, "00:00:10", false},
        {"cycle change cancelled, held click", true, "20 s", Cancel, "00:00:10", true},
        {"cycle left for editing", true, "zero", Edit, "zero", false},
        {"start left for editing", false, "zero", Edit, "zero", false},
        {"start left for editing, held click", false, "zero", Edit, "zero", true},
        {"start restored", false, "zero", Restore, "00:00:02", false},
    };
    Open(MakeSequence(0, 10000, {{2000, 8000}}));
    wxButton* output = frame->outputButtons[3];
    int clicks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(0, 1);
        wxTextCtrl* field = c.cycle ? frame->cycleText : frame->startText;
        field->SetFocus();
        ASSERT_TRUE(FocusIn(field));
        field->ChangeValue(c.typed);
        const bool wasOn = Row(3)->InitialState();
        {
            RealQueryAnswer answer(unexpectedDialogs, c.answer);
            wxUIActionSimulator mouse;
            mouse.MouseMove(output->ClientToScreen(wxPoint(output->GetSize().x / 2 + (clicks++ % 2) * 10, 5)));
            ASSERT_TRUE(PumpUntil([&] { return output->GetScreenRect().Contains(wxGetMousePosition()); }))
                << "the pointer never reached the button";
            if (c.held) {
                mouse.MouseDown();
                // The user holds the button down for a while.
                PumpForTimeItself(std::chrono::milliseconds(400));
                EXPECT_EQ(answer.Answered(), 0) << "the query came in the middle of the click";
                mouse.MouseUp();
            } else {
                mouse.MouseClick();
            }
            ASSERT_TRUE(PumpUntil([&] { return answer.Answered() > 0; })) << "no query appeared";
            // Time for a second query, which must not come.
            PumpForTimeItself(std::chrono::milliseconds(300));
            EXPECT_EQ(answer.Answered(), 1);
        }
        EXPECT_NE(Row(3)->InitialState(), wasOn) << "the click on the button was lost";
        EXPECT_EQ(field->GetValue(), c.shown);
        const bool focusBack = c.answer == Cancel || (!c.cycle && c.answer == Edit);
        EXPECT_TRUE(FocusIn(focusBack ? static_cast<wxWindow*>(field) : output));
        field->ChangeValue(c.cycle ? "00:00:10" : "00:00:02");
    }
}

// A click on a row takes no focus, so no focus loss checks the field before
// the click selects another interval: the row settles it first.
TEST_F(TimeEditTest, ClickOnARowSettlesTheTypedTimeFirst) {
    frame->SetSize(600, 700);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(600, 700); }));
    Open(MakeSequence(0, 10000, {{2000, 4000, 6000, 8000}}));
    const wxPoint lastInterval = PointAt(Row(0), 0.9);

    Select(0, 2);
    frame->startText->SetFocus();
    ASSERT_TRUE(FocusIn(frame->startText));
    frame->startText->ChangeValue("5 s");
    ClickAt(Row(0), lastInterval);
    ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == 4; }));
    EXPECT_EQ(ChangesOf(0), (Changes{2000, 5000, 6000, 8000}));
    EXPECT_TRUE(frame->IsModified());
}

// Text that is no time, kept after the user chose Edit, does not hold a
// click on a row: the click selects at once, asking nothing, and the fields
// show the new interval.
TEST_F(TimeEditTest, ClickOnARowSelectsWhileAFieldKeepsTextForEditing) {
    frame->SetSize(600, 700);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(600, 700); }));
    Open(MakeSequence(0, 10000, {{2000, 4000, 6000, 8000}}));
    ClickAt(Row(0), PointAt(Row(0), 0.5));
    ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == 2; }));
    KeepForEditing(frame->startText, "5 ms", frame->outputButtons[3]);

    const DialogWatch dialogs;
    ClickAt(Row(0), PointAt(Row(0), 0.9, 10));
    ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == 4; })) << "the click selected nothing";
    EXPECT_EQ(frame->startText->GetValue(), "00:00:08");
    EXPECT_EQ(frame->endText->GetValue(), "00:00:10");
    ASSERT_TRUE(PumpPastQueued());
    EXPECT_EQ(dialogs.Came(), 0);
    EXPECT_EQ(ChangesOf(0), (Changes{2000, 4000, 6000, 8000}));
}

// A newly selected interval shows its own bounds in their normal form, also
// where the field holds the same time written another way.
TEST_F(TimeEditTest, SelectingAnIntervalRewritesStartAndEndInTheirNormalForm) {
    struct Case {
        const char* name;
        bool start;
        const char* typed;
        std::size_t selectedNext;  // row whose middle interval is clicked next
    };
    const Case cases[] = {
        {"start, another row", true, "2 s", 1},
        {"end, another row", false, "0:06", 1},
        {"start, the same interval again", true, "0:02", 0},
    };
    frame->SetSize(600, 700);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(600, 700); }));
    // Rows 0 and 1 both have their middle interval from 2 s to 6 s.
    Open(MakeSequence(0, 10000, {{2000, 6000}, {2000, 6000}}));
    int dx = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickAt(Row(0), PointAt(Row(0), 0.4, dx += 6));
        ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == 1; }));
        wxTextCtrl* field = c.start ? frame->startText : frame->endText;
        TypeKeys(field, c.typed);
        ClickAt(Row(c.selectedNext), PointAt(Row(c.selectedNext), 0.4, dx += 6));
        ASSERT_TRUE(PumpUntil([&] { return Row(c.selectedNext)->SelectedInterval() == 1; }));
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == (c.start ? "00:00:02" : "00:00:06"); }))
            << "the field shows " << field->GetValue();
        EXPECT_EQ(frame->startText->GetValue(), "00:00:02");
        EXPECT_EQ(frame->endText->GetValue(), "00:00:06");
        EXPECT_FALSE(frame->IsModified());
    }
}

}  // namespace

}  // namespace brivon
