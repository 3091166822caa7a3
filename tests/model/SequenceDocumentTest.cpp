// The document's editing rules, without a window: what each action and
// each answer of the user does to the sequence, the selection and the
// modified state.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceTable.h"
#include "ModelTestSupport.h"
#include "SequenceDocument.h"

namespace brivon {
namespace {

using Changes = std::vector<std::uint32_t>;
// Where nothing is asked.
constexpr QueryResult kNoAnswer = QueryResult::Cancel;

// Answers the document's questions from a script and records what it asked
// and told; a question beyond the script fails the test.
class ScriptedEditPrompts final : public EditPrompts {
public:
    explicit ScriptedEditPrompts(std::deque<QueryResult> script = {}) : answers(std::move(script)) {}

    QueryResult Ask(EditQuestion question) override {
        asked.push_back(question);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question " << static_cast<int>(question);
            return QueryResult::Cancel;
        }
        const QueryResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Tell(EditProblem problem) override { told.push_back(problem); }

    std::deque<QueryResult> answers;
    std::vector<EditQuestion> asked;
    std::vector<EditProblem> told;
};

Changes MsOf(const ChangeList& list) {
    Changes ms;
    for (const TimeValue& change : list.Changes()) ms.push_back(change.ms);
    return ms;
}

// What a field's text reads as, known from what settling it did: nothing,
// the invalid-time question, or what a time leads to.
TypedTime ReadingOf(FieldOutcome outcome, const std::vector<EditQuestion>& asked) {
    if (outcome == FieldOutcome::Unchanged) return TypedTime::Agrees;
    for (const EditQuestion invalid :
         {EditQuestion::InvalidCycle, EditQuestion::InvalidStart, EditQuestion::InvalidEnd})
        if (asked == std::vector<EditQuestion>{invalid}) return TypedTime::NotATime;
    return TypedTime::Differs;
}

class SequenceDocumentTest : public ::testing::Test {
protected:
    SequenceDocumentTest() {
        document.SetListener([this] { ++announcements; });
    }

    // An opened sequence of device 0 on cycleMs, both first outputs with changes.
    void OpenWith(std::uint32_t cycleMs, const Changes& changes) {
        Sequence sequence = Sequence::ForDevice(0, TimeValue(cycleMs));
        for (std::size_t output : {0u, 1u})
            for (const std::uint32_t ms : changes) sequence.outputs[output].AddChange(TimeValue(ms));
        document.Open(std::move(sequence), "/files/garden.bvq");
        announcements = 0;
    }

    ScopedTimeStep wholeSeconds{1000};
    SequenceDocument document;
    int announcements = 0;
};

// Without a valid device index New leaves the document closed and silent; with device 1 it opens a
// five-output, repeating 60 s sequence with no path and announces once.
TEST_F(SequenceDocumentTest, NewOpenAndCloseSetTheDocumentState) {
    EXPECT_FALSE(document.IsOpen());
    EXPECT_EQ(document.OutputCount(), 0u);
    // Both -1 and kDeviceCount fall outside the device table, so neither call may open a document
    // or announce.
    for (const int outsideTheTable : {-1, kDeviceCount}) document.New(outsideTheTable, Seconds(60));
    EXPECT_FALSE(document.IsOpen());
    EXPECT_EQ(announcements, 0);

    document.New(1, Seconds(60));
    EXPECT_TRUE(document.IsOpen());
    EXPECT_TRUE(document.IsModified()) << "a new sequence has no file yet";
    EXPECT_EQ(document.OutputCount(), 5u);
    EXPECT_TRUE(document.Repeats());
    EXPECT_EQ(document.Cycle().ms, 60000u);
    EXPECT_EQ(document.Path(), "");
    EXPECT_EQ(announcements, 1);

    // Close clears the open and modified state but keeps the device index, which is what a later
    // New offers.
    document.Close();
    EXPECT_FALSE(document.IsOpen());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.DeviceIndex(), 1) << "the next New offers the last device";

    // The generation is taken before opening so the test can see Open raise it.
    const std::uint64_t generation = document.Generation();
    OpenWith(10000, {2000});
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.Path(), "/files/garden.bvq");
    // Device 0 gives four outputs, and OpenWith fills only outputs 0 and 1, so outputs 2 and 3
    // have no changes.
    EXPECT_EQ(document.OutputCount(), 4u);
    EXPECT_GT(document.Generation(), generation) << "another sequence is shown";
}

// Every edit makes the document differ from its file, once saved it agrees
// again; selecting and switching modes are no edits.
TEST_F(SequenceDocumentTest, EditsMarkTheDocumentModifiedAndEachIsAnnouncedOnce) {
    // Captureless lambdas convert to the plain function pointer in act, so each case can be listed
    // in one table.
    struct Case {
        const char* what;
        void (*act)(SequenceDocument&);
        bool edits;
    };
    const Case cases[] = {
        {"select", [](SequenceDocument& d) { d.Select(0, 1); }, false},
        {"add mode", [](SequenceDocument& d) { d.SetMode(EditMode::Add); }, false},
        {"add a change", [](SequenceDocument& d) { d.AddChangeAt(2, Seconds(3)); }, true},
        {"ON/OFF", [](SequenceDocument& d) { d.ToggleInitialState(3); }, true},
        {"repeat", [](SequenceDocument& d) { d.SetRepeat(false); }, true},
        {"cycle", [](SequenceDocument& d) { d.SetCycle(Seconds(20), false); }, true},
        {"delete",
         [](SequenceDocument& d) {
             d.Select(0, 0);
             d.DeleteSelectedChange();
         },
         true},
    };
    // Each case reopens the same two-change sequence, so no edit or saved state carries into the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWith(10000, {2000, 5000});
        c.act(document);
        EXPECT_EQ(document.IsModified(), c.edits);
        // Non-edits such as selecting or switching mode still announce at least once, even though
        // they leave the document unmodified.
        EXPECT_GE(announcements, 1);
        if (c.edits) {
            document.MarkSaved();
            EXPECT_FALSE(document.IsModified());
        }
    }
    // Toggling an ON/OFF state alone must announce exactly once, not once per internal step.
    OpenWith(10000, {2000, 5000});
    document.ToggleInitialState(0);
    EXPECT_EQ(announcements, 1);

    OpenWith(10000, {2000, 5000});
    // MarkModified sets the modified state with the sequence unchanged, and it too announces
    // exactly once.
    document.MarkModified();
    EXPECT_TRUE(document.IsModified()) << "marked without an edit";
    EXPECT_EQ(announcements, 1);
}

// Each case opens changes at 2 s and 5 s of a 10 s cycle, switches to Add mode and clicks output 0
// at the case's time.
TEST_F(SequenceDocumentTest, AClickInAddModeAddsOneChangeAndReturnsToSelecting) {
    struct Case {
        std::uint32_t ms;
        AddOutcome outcome;
        Changes after;
    };
    // 0 and 10000 are the cycle's own start and end, so no change can go there; a refused click
    // leaves the mode at Add and the document unmodified.
    const Case cases[] = {
        {3000, AddOutcome::Added, {2000, 3000, 5000}},
        {5000, AddOutcome::Added, {2000, 5000}},  // a time already there changes nothing but the mode
        {0, AddOutcome::Refused, {2000, 5000}},
        {10000, AddOutcome::Refused, {2000, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        OpenWith(10000, {2000, 5000});
        document.SetMode(EditMode::Add);
        // Only an Added outcome returns the mode to Select and marks the document modified,
        // including the case at 5 s where the list stays the same.
        EXPECT_EQ(document.AddChangeAt(0, TimeValue(c.ms)), c.outcome);
        EXPECT_EQ(MsOf(document.Output(0)), c.after);
        const bool added = c.outcome == AddOutcome::Added;
        EXPECT_EQ(document.Mode(), added ? EditMode::Select : EditMode::Add);
        EXPECT_EQ(document.IsModified(), added);
    }
}

// Changes at 2 s and 5 s split the 10 s cycle into three intervals: 0 to 2, 2 to 5 and 5 to 10.
// Only the first interval's start (fixed at 0) and the last's end (fixed at the cycle) cannot
// move.
TEST_F(SequenceDocumentTest, SelectionBelongsToOneOutputAndTellsWhichBoundsMove) {
    OpenWith(10000, {2000, 5000});
    struct Case {
        int interval;
        std::uint32_t start, end;
        bool startMovable, endMovable;
    };
    for (const Case& c :
         {Case{0, 0, 2000, false, true}, Case{1, 2000, 5000, true, true}, Case{2, 5000, 10000, true, false}}) {
        SCOPED_TRACE(c.interval);
        document.Select(1, c.interval);
        EXPECT_EQ(document.SelectedIntervalOf(1), c.interval);
        // Selecting in output 1 leaves output 0 with no selected interval, reported as -1.
        EXPECT_EQ(document.SelectedIntervalOf(0), -1);
        EXPECT_EQ(document.SelectionStart().ms, c.start);
        EXPECT_EQ(document.SelectionEnd().ms, c.end);
        EXPECT_EQ(document.StartMovable(), c.startMovable);
        EXPECT_EQ(document.EndMovable(), c.endMovable);
    }

    // SelectAt finds the interval that holds the time: 3 s lies between 2 s and 5 s, so it selects
    // interval 1 of output 0.
    document.SelectAt(0, Seconds(3));
    EXPECT_EQ(document.GetSelection(), (Selection{0, 1}));
    // An output without changes has nothing to select: the selection stays.
    document.SelectAt(3, Seconds(3));
    EXPECT_EQ(document.GetSelection(), (Selection{0, 1}));
    // Only intervals 0 to 2 exist, so index 7 clears the selection and then neither bound is
    // movable.
    document.Select(0, 7);
    EXPECT_FALSE(document.GetSelection());
    EXPECT_FALSE(document.StartMovable() || document.EndMovable());

    document.Select(0, 1);
    // Switching mode drops whatever was selected.
    document.SetMode(EditMode::Add);
    EXPECT_FALSE(document.GetSelection()) << "a mode starts without a selection";
}

// Interval 0 loses its end at 2 s and keeps {5000}; interval 2 has no movable end, so its start at
// 5 s goes and {2000} stays.
TEST_F(SequenceDocumentTest, DeleteRemovesTheSelectedIntervalsEndOrForTheLastItsStart) {
    for (const auto& [interval, after] : {std::pair{0, Changes{5000}}, std::pair{2, Changes{2000}}}) {
        OpenWith(10000, {2000, 5000});
        // With nothing selected the delete reports false and leaves the outputs as they are.
        EXPECT_FALSE(document.DeleteSelectedChange()) << "nothing selected";
        document.Select(0, interval);
        EXPECT_TRUE(document.DeleteSelectedChange());
        EXPECT_EQ(MsOf(document.Output(0)), after);
        // Only the selected output loses a change, and the selection is cleared afterwards.
        EXPECT_EQ(MsOf(document.Output(1)), (Changes{2000, 5000}));
        EXPECT_FALSE(document.GetSelection());
    }
}

// What a typed cycle length does, with every answer to its question.
TEST_F(SequenceDocumentTest, TypedCycleLengthsFollowTheAnswers) {
    // asked is the exact list of questions expected, answer is the single scripted reply, and
    // outcome, cycle and after describe the result.
    struct Case {
        const char* what;
        const char* typed;
        std::vector<EditQuestion> asked;
        QueryResult answer;
        FieldOutcome outcome;
        std::uint32_t cycle;
        Changes after;
    };
    using Q = EditQuestion;
    // clang-format off
    const Case cases[] = {
        {"the same length written differently", "0:10", {}, kNoAnswer, FieldOutcome::Unchanged, 10000, {2000, 6000, 8000}},
        {"scale up", "20 s", {Q::LengthenCycle}, QueryResult::ScaleByPercent, FieldOutcome::Applied, 20000,
         {4000, 12000, 16000}},
        {"append", "20 s", {Q::LengthenCycle}, QueryResult::Append, FieldOutcome::Applied, 20000, {2000, 6000, 8000}},
        {"lengthen cancelled", "20 s", {Q::LengthenCycle}, QueryResult::Cancel, FieldOutcome::CancelledFocused, 10000,
         {2000, 6000, 8000}},
        {"truncate", "6 s", {Q::ShortenCycle}, QueryResult::Truncate, FieldOutcome::Applied, 6000, {2000, 6000}},
        {"scale down", "5 s", {Q::ShortenCycle}, QueryResult::ScaleByPercent, FieldOutcome::Applied, 5000,
         {1000, 3000, 4000}},
        {"shorten cancelled", "5 s", {Q::ShortenCycle}, QueryResult::Cancel, FieldOutcome::CancelledFocused, 10000,
         {2000, 6000, 8000}},
        {"invalid, restore", "abc", {Q::InvalidCycle}, QueryResult::Restore, FieldOutcome::Restored, 10000,
         {2000, 6000, 8000}},
        {"invalid, edit", "abc", {Q::InvalidCycle}, QueryResult::Edit, FieldOutcome::Kept, 10000, {2000, 6000, 8000}},
        {"zero, closed", "0", {Q::InvalidCycle}, QueryResult::Cancel, FieldOutcome::Kept, 10000, {2000, 6000, 8000}},
        {"empty, restore", "", {Q::InvalidCycle}, QueryResult::Restore, FieldOutcome::Restored, 10000,
         {2000, 6000, 8000}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The selection of interval 1 is there so the test can check that only an applied cycle
        // clears it.
        SCOPED_TRACE(c.what);
        OpenWith(10000, {2000, 6000, 8000});
        document.Select(0, 1);
        // The script holds an answer only when a question is expected, so a question in any other
        // case fails through ScriptedEditPrompts.
        ScriptedEditPrompts prompts(c.asked.empty() ? std::deque<QueryResult>{} : std::deque<QueryResult>{c.answer});
        // ReadCycle is called first and must not change anything; its reading must match what
        // EditCycle's outcome and questions imply, e.g. "abc" asking InvalidCycle reads as
        // NotATime.
        EXPECT_EQ(document.ReadCycle(c.typed), ReadingOf(c.outcome, c.asked));
        // Examples from the table: 10 s to 20 s scaled doubles 2, 6, 8 s to 4, 12, 16 s, and 10 s
        // to 5 s scaled halves them to 1, 3, 4 s.
        EXPECT_EQ(document.EditCycle(c.typed, prompts), c.outcome);
        EXPECT_EQ(prompts.asked, c.asked);
        EXPECT_EQ(document.Cycle().ms, c.cycle);
        EXPECT_EQ(MsOf(document.Output(0)), c.after);
        // A cycle length belongs to the whole sequence, so both filled outputs must show the same
        // result.
        EXPECT_EQ(MsOf(document.Output(1)), c.after);
        const bool applied = c.outcome == FieldOutcome::Applied;
        // Only Applied marks the document modified and clears the selection; every cancelled, kept
        // or restored case leaves interval 1 selected.
        EXPECT_EQ(document.IsModified(), applied);
        EXPECT_EQ(document.GetSelection().has_value(), !applied) << "a new cycle clears the selection";
    }
}

// What a typed start or end does, with every answer to its question.
// Changes at 2, 4, 6 and 8 s of 10 s; interval 2 (4 s to 6 s) is selected.
TEST_F(SequenceDocumentTest, TypedStartsAndEndsFollowTheAnswers) {
    // start picks the start field rather than the end field, told lists the problems reported
    // without a question, and the selection bounds are in ms.
    struct Case {
        const char* what;
        bool start;
        const char* typed;
        std::vector<EditQuestion> asked;
        QueryResult answer;
        FieldOutcome outcome;
        std::vector<EditProblem> told;
        Changes after;
        std::uint32_t selectionStart, selectionEnd;
    };
    using Q = EditQuestion;
    using P = EditProblem;
    // kept is the opened list, expected wherever the edit does not apply.
    const Changes kept{2000, 4000, 6000, 8000};
    // clang-format off
    const Case cases[] = {
        {"start unchanged", true, "00:00:04", {}, kNoAnswer, FieldOutcome::Unchanged, {}, kept, 4000, 6000},
        {"start within the previous interval", true, "3 s", {}, kNoAnswer, FieldOutcome::Applied, {}, {2000, 3000, 6000, 8000},
         3000, 6000},
        {"start over the previous one, overlap", true, "1 s", {Q::StartOverlap}, QueryResult::Overlap,
         FieldOutcome::Applied, {}, {1000, 6000, 8000}, 1000, 6000},
        {"start over the previous one, cancelled", true, "1 s", {Q::StartOverlap}, QueryResult::Cancel,
         FieldOutcome::Cancelled, {}, kept, 4000, 6000},
        {"start invalid, restore", true, "x", {Q::InvalidStart}, QueryResult::Restore, FieldOutcome::Restored, {},
         kept, 4000, 6000},
        {"start invalid, edit", true, "x", {Q::InvalidStart}, QueryResult::Edit, FieldOutcome::KeptFocused, {}, kept,
         4000, 6000},
        {"start at the end", true, "6 s", {}, kNoAnswer, FieldOutcome::RestoredFocused, {P::StartOutOfRange}, kept, 4000,
         6000},
        {"start zero", true, "00:00:00", {}, kNoAnswer, FieldOutcome::RestoredFocused, {P::StartOutOfRange}, kept, 4000, 6000},
        {"end within the next interval", false, "7 s", {}, kNoAnswer, FieldOutcome::Applied, {}, {2000, 4000, 7000, 8000},
         4000, 7000},
        {"end over the next one, overlap", false, "9 s", {Q::EndOverlap}, QueryResult::Overlap, FieldOutcome::Applied,
         {}, {2000, 4000, 9000}, 4000, 9000},
        {"end over the next one, closed", false, "9 s", {Q::EndOverlap}, QueryResult::Cancel, FieldOutcome::Cancelled,
         {}, kept, 4000, 6000},
        {"end invalid, edit", false, "9:99:99:99", {Q::InvalidEnd}, QueryResult::Edit, FieldOutcome::KeptFocused, {},
         kept, 4000, 6000},
        {"end at the cycle end", false, "10 s", {}, kNoAnswer, FieldOutcome::RestoredFocused, {P::EndOutOfRange}, kept, 4000,
         6000},
        {"end before the start", false, "3 s", {}, kNoAnswer, FieldOutcome::RestoredFocused, {P::EndOutOfRange}, kept, 4000,
         6000},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case opens the same four changes and selects interval 2 of output 0, so both
        // bounds are movable.
        OpenWith(10000, {2000, 4000, 6000, 8000});
        document.Select(0, 2);
        ScriptedEditPrompts prompts(c.asked.empty() ? std::deque<QueryResult>{} : std::deque<QueryResult>{c.answer});
        // A time that is refused without a question, such as a start of 6 s, still reads as
        // Differs, because ReadingOf gives NotATime only when an invalid-time question was asked.
        EXPECT_EQ(c.start ? document.ReadStart(c.typed) : document.ReadEnd(c.typed), ReadingOf(c.outcome, c.asked));
        const FieldOutcome outcome =
            c.start ? document.EditStart(c.typed, prompts) : document.EditEnd(c.typed, prompts);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(prompts.asked, c.asked);
        // Out-of-range bounds are only told, never asked: a start at the interval's end or at 0,
        // and an end at the cycle end or before the start.
        EXPECT_EQ(prompts.told, c.told);
        EXPECT_EQ(MsOf(document.Output(0)), c.after);
        EXPECT_EQ(MsOf(document.Output(1)), kept) << "only the selected output moves";
        // The selection's bounds follow the moved change, e.g. 1000 to 6000 after the overlapping
        // start at 1 s.
        EXPECT_EQ(document.SelectionStart().ms, c.selectionStart) << "the selection follows the interval";
        EXPECT_EQ(document.SelectionEnd().ms, c.selectionEnd);
        EXPECT_EQ(document.IsModified(), c.outcome == FieldOutcome::Applied);
    }
}

// The first interval starts at 0 and the last ends with the cycle: their
// fields hold nothing to settle.
TEST_F(SequenceDocumentTest, BoundsThatCannotMoveIgnoreTheirFields) {
    // One change at 2 s gives interval 0 (0 to 2 s) with a fixed start and interval 1 (2 s to 10
    // s) with a fixed end.
    OpenWith(10000, {2000});
    // An empty script makes any question a test failure, so the fixed fields must settle without
    // asking.
    ScriptedEditPrompts noQuestions;
    document.Select(0, 0);
    EXPECT_EQ(document.EditStart("junk", noQuestions), FieldOutcome::Unchanged);
    EXPECT_EQ(document.ReadStart("junk"), TypedTime::Agrees);
    // The end of interval 0 can move, so the same junk text does count as text to read there and
    // is NotATime.
    EXPECT_EQ(document.ReadEnd("junk"), TypedTime::NotATime);
    document.Select(0, 1);
    EXPECT_EQ(document.EditEnd("junk", noQuestions), FieldOutcome::Unchanged);
    EXPECT_EQ(document.ReadEnd("junk"), TypedTime::Agrees);
    EXPECT_EQ(MsOf(document.Output(0)), (Changes{2000}));
}

// The device's memory holds at most 127 bytes: the document's program, as
// Program checks it, fits up to there.
TEST_F(SequenceDocumentTest, ProgramFitsTheDeviceMemoryUpToItsLastByte) {
    // A 1000 s cycle leaves room for a new whole-second change each round, well before the cycle
    // ends.
    document.New(0, Seconds(1000));
    // fits asks ProgramFits about the size of the freshly compiled program for the document's
    // device.
    const auto fits = [&] { return ProgramFits(document.Compile().size(), document.DeviceIndex()); };
    std::uint32_t second = 0;
    // Changes go onto output 0 one second apart while the program is at most 127 bytes, each size
    // expected to fit. The loop stops at the first size above 127, which must be refused.
    while (document.Compile().size() <= 127) {
        EXPECT_TRUE(fits()) << document.Compile().size() << " bytes";
        document.AddChangeAt(0, Seconds(++second));
    }
    EXPECT_FALSE(fits()) << document.Compile().size() << " bytes";
}

}  // namespace
}  // namespace brivon
