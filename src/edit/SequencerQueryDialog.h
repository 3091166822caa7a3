#pragma once

#include <vector>

#include <wx/dialog.h>

#include "EditRules.h"

class wxStaticText;

namespace brivon {

// Asks how to resolve an invalid or conflicting time: one message above one
// row of buttons chosen by the query mode. The modal result is the pressed
// button's answer (a QueryResult value), and Cancel when the dialog
// is closed, whatever buttons it shows.
class SequencerQueryDialog : public wxDialog {
public:
    SequencerQueryDialog(QueryMode queryMode, const wxString& message, wxWindow* parent, const wxString& title,
                         const wxSize& size = wxDefaultSize);

    // The identifiers of the buttons a query mode shows, left to right.
    static std::vector<int> ButtonIds(QueryMode queryMode);

protected:
    virtual void OnClose(wxCloseEvent& event);
    virtual void OnButton(wxCommandEvent& event);

private:
    wxStaticText* messageLabel;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace brivon
