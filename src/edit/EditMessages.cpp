#include "EditMessages.h"

#include <wx/msgdlg.h>

#include "SequencerQueryDialog.h"

namespace brivon {

int AskQuery(wxWindow* parent, const EditQuery& query) {
    SequencerQueryDialog dialog(query.mode, wxGetTranslation(query.message), parent,
                                wxGetTranslation(kSequencerQueryTitle));
    return dialog.ShowModal();
}

void ShowEditError(wxWindow* parent, const EditError& error) {
    wxMessageBox(wxGetTranslation(error.message), wxGetTranslation(error.caption), wxOK | wxICON_ERROR, parent);
}

}  // namespace brivon
