/*
 * Builds a modal dialog that shows one message above a row of buttons, chosen by ButtonIds from
 * the query mode. Each button's window id is the integer value of its QueryResult answer, so the
 * event table sends any click to OnButton, which ends the modal loop with that id. Closing the
 * window ends it with Cancel. ButtonLabel gives each answer its translated text.
 */
#include "SequencerQueryDialog.h"

#include <initializer_list>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "EditRules.h"

namespace brivon {

namespace {

// Cancel breaks out to the label after the switch, and so does any value the switch does not name.
wxString ButtonLabel(QueryResult answer) {
    switch (answer) {
        case QueryResult::Restore: return _("Restore");
        case QueryResult::Edit: return _("Edit");
        case QueryResult::Overlap: return _("Overlap");
        case QueryResult::Append: return _("Append");
        case QueryResult::Truncate: return _("Truncate");
        case QueryResult::ScaleByPercent: return _("Scale by percent");
        case QueryResult::Cancel: break;
    }
    return _("Cancel");
}

// Keeps the given order, which becomes the left-to-right order of the button row.
std::vector<int> Ids(std::initializer_list<QueryResult> answers) {
    std::vector<int> ids;
    for (const QueryResult answer : answers) ids.push_back(static_cast<int>(answer));
    return ids;
}

}  // namespace

// Clicks are caught by an id range rather than bound button by button, so a button whose id lies
// outside 0 to 7 would never reach OnButton.
wxBEGIN_EVENT_TABLE(SequencerQueryDialog, wxDialog)
    EVT_CLOSE(SequencerQueryDialog::OnClose)
    EVT_COMMAND_RANGE(0, 7, wxEVT_BUTTON, SequencerQueryDialog::OnButton)
wxEND_EVENT_TABLE()

SequencerQueryDialog::SequencerQueryDialog(QueryMode queryMode, const wxString& message, wxWindow* parent,
                                           const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    // Never wrapped: a long message widens the dialog instead.
    messageLabel = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    messageLabel->Wrap(-1);
    mainSizer->Add(messageLabel, 1, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 15);

    auto* buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    // The id doubles as the answer, which lets OnButton return it unchanged.
    for (const int id : ButtonIds(queryMode)) {
        auto* button = new wxButton(this, id, ButtonLabel(static_cast<QueryResult>(id)), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "button");
        buttonSizer->Add(button, 0, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 10);
    }
    mainSizer->Add(buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);

    SetSizer(mainSizer);
    Layout();
    Fit();
}

std::vector<int> SequencerQueryDialog::ButtonIds(QueryMode queryMode) {
    switch (queryMode) {
        case QueryMode::Overlap: return Ids({QueryResult::Overlap, QueryResult::Cancel});
        case QueryMode::Lengthen: return Ids({QueryResult::Append, QueryResult::ScaleByPercent, QueryResult::Cancel});
        case QueryMode::Shorten: return Ids({QueryResult::Truncate, QueryResult::ScaleByPercent, QueryResult::Cancel});
        // InvalidTime offers Restore and Edit with no Cancel button. Closing the window still
        // yields Cancel through OnClose.
        case QueryMode::InvalidTime: break;
    }
    return Ids({QueryResult::Restore, QueryResult::Edit});
}

// Handles the close box, so it gives Cancel even in a mode that shows no Cancel button.
void SequencerQueryDialog::OnClose(wxCloseEvent&) { EndModal(static_cast<int>(QueryResult::Cancel)); }

void SequencerQueryDialog::OnButton(wxCommandEvent& event) { EndModal(event.GetId()); }

}  // namespace brivon
