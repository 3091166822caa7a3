/*
 * Checks the edit messages against scripted dialog expectations. AskQuery must show each query in
 * a query dialog and return the button that was pressed, and ShowEditError must show each error as
 * a message box on the given parent. The remaining tests feed the expectations deliberately wrong
 * values and use gtest's failure spy to check that each mismatch is reported, not passed. Every
 * test uses the frame the fixture provides as parent.
 */
#include <string>

#include <gtest/gtest-spi.h>

#include "DialogExpectations.h"

namespace brivon {

namespace {

using namespace brivon;

using EditMessagesTest = ParentFrameTest;

TEST_F(EditMessagesTest, AskQueryShowsTheQueryAndReturnsTheAnswer) {
    // Each query is paired with the answer the scripted dialog will press. Several queries use the
    // same answer, so the table also covers queries of different modes ending the same way.
    const std::pair<EditQuery, QueryResult> asked[] = {
        {kInvalidCycleQuery, QueryResult::Restore},        {kInvalidStartQuery, QueryResult::Edit},
        {kInvalidEndQuery, QueryResult::Cancel},           {kStartOverlapQuery, QueryResult::Overlap},
        {kEndOverlapQuery, QueryResult::Cancel},           {kLengthenCycleQuery, QueryResult::Append},
        {kShortenCycleQuery, QueryResult::ScaleByPercent},
    };
    for (const auto& [query, answer] : asked) {
        SCOPED_TRACE(query.message);
        QueryResult result = QueryResult::Cancel;
        // wxTEST_DIALOG runs the call with the expectation standing in for the user: it checks the
        // shown mode and message, then ends the dialog with answer.
        wxTEST_DIALOG(result = AskQuery(frame, query), wxExpectModal<SequencerQueryDialog>(answer, query));
        EXPECT_EQ(result, answer);
    }
}

// The questions that offer a choice of what to do ask it in plain English.
TEST_F(EditMessagesTest, TheQuestionsAskWhatTheUserWouldLikeToDo) {
    const std::string question = " What would you like to do?";
    // The lengthen and shorten cycle queries are left out of this list; only queries that ask for
    // a choice of action must end in the question.
    for (const EditQuery& query :
         {kInvalidCycleQuery, kInvalidStartQuery, kInvalidEndQuery, kStartOverlapQuery, kEndOverlapQuery}) {
        const std::string message = query.message;
        EXPECT_TRUE(message.ends_with(question)) << message;
    }
}

TEST_F(EditMessagesTest, TheQueryExpectationCatchesAWrongQuery) {
    const auto askEndOverlap = [&](const wxExpectModal<SequencerQueryDialog>& expectation) {
        wxTEST_DIALOG(AskQuery(frame, kEndOverlapQuery), expectation);
    };
    // The spy passes only if a nonfatal failure is raised whose text contains the given words.
    // Here the start-overlap message is expected where the end-overlap one is shown.
    EXPECT_NONFATAL_FAILURE(
        askEndOverlap(wxExpectModal<SequencerQueryDialog>(QueryResult::Overlap, kStartOverlapQuery)),
        "expected the message");
    // The message matches but the mode does not, and the failure names the mode by its number.
    const EditQuery otherMode{QueryMode::Shorten, kEndOverlapQuery.message};
    EXPECT_NONFATAL_FAILURE(askEndOverlap(wxExpectModal<SequencerQueryDialog>(QueryResult::Cancel, otherMode)),
                            "query mode 3");
    // The end-overlap query shows no Restore button, so the expectation cannot press it and
    // reports the missing answer by its number.
    EXPECT_NONFATAL_FAILURE(askEndOverlap(wxExpectModal<SequencerQueryDialog>(QueryResult::Restore)),
                            "offers no answer 1");
}

TEST_F(EditMessagesTest, EditErrorsAreErrorBoxesWithOK) {
    // Each error must come up as a message box on the frame, with its caption naming the trace.
    for (const EditError& error : {kStartTimeError, kEndTimeError, kNewCycleError}) {
        SCOPED_TRACE(error.caption);
        wxTEST_DIALOG(ShowEditError(frame, error), ExpectMessageBox(error).WithParent(frame));
    }
}

TEST_F(EditMessagesTest, TheMessageBoxExpectationCatchesAWrongBox) {
    const auto showEndError = [&](const ExpectMessageBox& expectation) {
        wxTEST_DIALOG(ShowEditError(frame, kEndTimeError), expectation);
    };
    // Each of the first three checks differs from the shown box in exactly one of caption,
    // message, or buttons and icon, so each failure text names that one part.
    EXPECT_NONFATAL_FAILURE(showEndError(ExpectMessageBox(kStartTimeError.caption, kEndTimeError.message)),
                            "Brivon - Start time error");
    EXPECT_NONFATAL_FAILURE(showEndError(ExpectMessageBox(kEndTimeError.caption, kStartTimeError.message)),
                            "The start time can not be zero");
    EXPECT_NONFATAL_FAILURE(
        showEndError(ExpectMessageBox(kEndTimeError.caption, kEndTimeError.message, wxOK | wxICON_EXCLAMATION)),
        "buttons and icon");
    // A second frame gives the parent check a window to disagree with; it lives only until the end
    // of this test.
    wxFrame other(nullptr, wxID_ANY, "other");
    EXPECT_NONFATAL_FAILURE(showEndError(ExpectMessageBox(kEndTimeError).WithParent(&other)), "parent");
}

}  // namespace

}  // namespace brivon
