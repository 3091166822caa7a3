/*
 * Builds the About box as a vertical sizer: the centred text, which takes any extra height, with a
 * 15-pixel border, above an OK button.
 */
#include "AboutDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace brivon {

AboutDlg::AboutDlg(wxWindow* parent, const wxString& title, const wxString& text)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "AboutDlg") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE), 1,
               wxALIGN_CENTER | wxALL, 15);
    // wxID_OK ends the modal loop through the toolkit's own handling.
    sizer->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALIGN_CENTER | wxBOTTOM, 10);
    SetSizer(sizer);
    // Sizes the dialog from what the text and the button need, so long about text is not cut off.
    sizer->SetSizeHints(this);
}

}  // namespace brivon
