#pragma once

#include <wx/dialog.h>

namespace brivon {

// The About box: the about text centred above an OK button.
class AboutDlg : public wxDialog {
public:
    AboutDlg(wxWindow* parent, const wxString& title, const wxString& text);
};

}  // namespace brivon
