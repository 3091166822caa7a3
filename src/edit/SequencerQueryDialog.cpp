#include "SequencerQueryDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "EditRules.h"

namespace QueryResult = brivon::QueryResult;
namespace QueryMode = brivon::QueryMode;

namespace {

wxString ButtonLabel(int id) {
    switch (id) {
        case QueryResult::Restore: return _("Restore");
        case QueryResult::Edit: return _("Edit");
        case QueryResult::Overlap: return _("Overlap");
        case QueryResult::Append: return _("Append");
        case QueryResult::Truncate: return _("Truncate");
        case QueryResult::ScaleByPercent: return _("Scale by percent");
        default: return _("Cancel");
    }
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(SequencerQueryDialog, wxDialog)
    EVT_CLOSE(SequencerQueryDialog::OnClose)
    EVT_COMMAND_RANGE(0, 7, wxEVT_BUTTON, SequencerQueryDialog::OnButton)
wxEND_EVENT_TABLE()
// clang-format on

SequencerQueryDialog::SequencerQueryDialog(int queryMode, const wxString& message, wxWindow* parent,
                                           const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    // Never wrapped: a long message widens the dialog instead.
    messageLabel = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    messageLabel->Wrap(-1);
    mainSizer->Add(messageLabel, 1, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 15);

    auto* buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    for (const int id : ButtonIds(queryMode)) {
        auto* button = new wxButton(this, id, ButtonLabel(id), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button");
        buttonSizer->Add(button, 0, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 10);
    }
    mainSizer->Add(buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);

    SetSizer(mainSizer);
    Layout();
    Fit();
}

std::vector<int> SequencerQueryDialog::ButtonIds(int queryMode) {
    switch (queryMode) {
        case QueryMode::Overlap: return {QueryResult::Overlap, QueryResult::Cancel};
        case QueryMode::Lengthen: return {QueryResult::Append, QueryResult::ScaleByPercent, QueryResult::Cancel};
        case QueryMode::Shorten: return {QueryResult::Truncate, QueryResult::ScaleByPercent, QueryResult::Cancel};
        default: return {QueryResult::Restore, QueryResult::Edit};
    }
}

void SequencerQueryDialog::OnClose(wxCloseEvent&) { EndModal(QueryResult::Cancel); }

void SequencerQueryDialog::OnButton(wxCommandEvent& event) { EndModal(event.GetId()); }
