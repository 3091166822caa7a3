/*
 * Turns the edit rules' questions and problems into the fixed texts of EditMessages.h and shows
 * them in modal dialogs over the parent window, translating each text only when it is shown.
 */
#include "EditMessages.h"

#include <wx/msgdlg.h>

#include "SequencerQueryDialog.h"

namespace brivon {

QueryResult AskQuery(wxWindow* parent, const EditQuery& query) {
    SequencerQueryDialog dialog(query.mode, wxGetTranslation(query.message), parent, wxGetTranslation(kSequencerTitle));
    // The dialog's modal return code is taken directly as the answer, so the dialog's end codes
    // must match QueryResult's values.
    return static_cast<QueryResult>(dialog.ShowModal());
}

void ShowEditError(wxWindow* parent, const EditError& error) {
    wxMessageBox(wxGetTranslation(error.message), wxGetTranslation(error.caption), wxOK | wxICON_ERROR, parent);
}

namespace {

const EditQuery& QueryFor(EditQuestion question) {
    switch (question) {
        case EditQuestion::InvalidCycle: return kInvalidCycleQuery;
        case EditQuestion::ShortenCycle: return kShortenCycleQuery;
        case EditQuestion::LengthenCycle: return kLengthenCycleQuery;
        case EditQuestion::InvalidStart: return kInvalidStartQuery;
        case EditQuestion::InvalidEnd: return kInvalidEndQuery;
        case EditQuestion::StartOverlap: return kStartOverlapQuery;
        // EndOverlap leaves the switch so that it, and any value outside the enum, gets the
        // end-overlap query.
        case EditQuestion::EndOverlap: break;
    }
    return kEndOverlapQuery;
}

}  // namespace

QueryResult DialogEditPrompts::Ask(EditQuestion question) { return AskQuery(parent, QueryFor(question)); }

void DialogEditPrompts::Tell(EditProblem problem) {
    // Every problem other than StartOutOfRange shows the end-time error.
    ShowEditError(parent, problem == EditProblem::StartOutOfRange ? kStartTimeError : kEndTimeError);
}

}  // namespace brivon
