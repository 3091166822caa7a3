#include "EditMessages.h"

#include <wx/msgdlg.h>

#include "SequencerQueryDialog.h"

namespace brivon {

int AskQuery(wxWindow* parent, const EditQuery& query) {
    SequencerQueryDialog dialog(query.mode, query.message, parent, kSequencerQueryTitle);
    return dialog.ShowModal();
}

void ShowEditError(wxWindow* parent, const EditError& error) {
    wxMessageBox(error.message, error.caption, wxOK | wxICON_ERROR, parent);
}

}  // namespace brivon
