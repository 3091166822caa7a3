#pragma once

#include <wx/translation.h>

#include "EditRules.h"
#include "SequenceDocument.h"

class wxWindow;

// Every question and error that the time edits show, in one place. The
// texts are marked for the translation template here and looked up where
// they are shown.
namespace brivon {

struct EditQuery {
    QueryMode mode;
    const char* message;
};

struct EditError {
    const char* caption;
    const char* message;
};

// The main window's title, also that of the conflict query.
inline constexpr const char* kSequencerTitle = wxTRANSLATE("Brivon - Sequencer");

inline constexpr EditQuery kInvalidCycleQuery{
    QueryMode::InvalidTime, wxTRANSLATE("The cycle time entered is not a valid time. What would you like to do?")};
inline constexpr EditQuery kInvalidStartQuery{
    QueryMode::InvalidTime, wxTRANSLATE("The start time entered is not a valid time. What would you like to do?")};
inline constexpr EditQuery kInvalidEndQuery{
    QueryMode::InvalidTime, wxTRANSLATE("The end time entered is not a valid time. What would you like to do?")};
inline constexpr EditQuery kStartOverlapQuery{
    QueryMode::Overlap, wxTRANSLATE("This time overlaps existing sections. What would you like to do?")};
inline constexpr EditQuery kEndOverlapQuery{
    QueryMode::Overlap, wxTRANSLATE("The end time overlaps existing sections. What would you like to do?")};
inline constexpr EditQuery kLengthenCycleQuery{QueryMode::Lengthen,
                                               wxTRANSLATE("Lengthen the cycle using which method?")};
inline constexpr EditQuery kShortenCycleQuery{QueryMode::Shorten, wxTRANSLATE("Shorten the cycle using which method?")};

inline constexpr EditError kStartTimeError{wxTRANSLATE("Brivon - Start time error"),
                                           wxTRANSLATE("The start time can not be zero or greater than the end time.")};
inline constexpr EditError kEndTimeError{
    wxTRANSLATE("Brivon - End time error"),
    wxTRANSLATE("The end time can not be less than the start time or greater than the cycle.")};
inline constexpr EditError kNewCycleError{wxTRANSLATE("Brivon - New sequencer error"),
                                          wxTRANSLATE("Invalid cycle time. Please enter a valid cycle time.")};

inline constexpr const char* kNewSequenceTitle = wxTRANSLATE("Brivon - Create new sequence");

// Puts the query to the user in a modal SequencerQueryDialog titled
// "Brivon - Sequencer"; returns the answer.
QueryResult AskQuery(wxWindow* parent, const EditQuery& query);

// A modal error box with an OK button and the error icon.
void ShowEditError(wxWindow* parent, const EditError& error);

// The document's questions and errors as the dialogs above, over parent.
class DialogEditPrompts final : public EditPrompts {
public:
    explicit DialogEditPrompts(wxWindow* dialogParent) : parent(dialogParent) {}
    QueryResult Ask(EditQuestion question) override;
    void Tell(EditProblem problem) override;

private:
    wxWindow* parent;
};

}  // namespace brivon
