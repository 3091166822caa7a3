#pragma once

#include <vector>

#include <wx/dialog.h>

class wxStaticText;

// Asks how to resolve an invalid or conflicting time: one message above one
// row of buttons chosen by the query mode (brivon::QueryMode). The modal
// result is the identifier of the pressed button (brivon::QueryResult), and 7
// (Cancel) when the dialog is closed, whatever buttons it shows.
class SequencerQueryDialog : public wxDialog {
public:
    SequencerQueryDialog(int queryMode, const wxString& message, wxWindow* parent, const wxString& title,
                         const wxSize& size = wxDefaultSize);

    // The identifiers of the buttons a query mode shows, left to right.
    static std::vector<int> ButtonIds(int queryMode);

protected:
    virtual void OnClose(wxCloseEvent& event);
    virtual void OnButton(wxCommandEvent& event);

private:
    wxStaticText* messageLabel;

    wxDECLARE_EVENT_TABLE();
};
