#pragma once

#include <wx/dialog.h>

// The About box: the about text centred above an OK button.
class AboutDlg : public wxDialog {
public:
    AboutDlg(wxWindow* parent, const wxString& title, const wxString& text);
};
