#include <wx/button.h>
#include <wx/intl.h>

#include "AboutDlg.h"
#include "MainFrame.h"

namespace brivon {

namespace {
constexpr const char* kAboutTitle = wxTRANSLATE("Brivon - About");
}  // namespace

void MainFrame::OnNew(wxCommandEvent&) { commands.New(); }

void MainFrame::OnOpen(wxCommandEvent&) { commands.Open(); }

void MainFrame::OnSave(wxCommandEvent&) { commands.Save(); }

void MainFrame::OnSaveAs(wxCommandEvent&) { commands.SaveAs(); }

void MainFrame::OnProgram(wxCommandEvent&) { commands.Program(); }

void MainFrame::OnExit(wxCommandEvent&) {
    SaveSettings();
    Close(true);
}

void MainFrame::OnClose(wxCloseEvent& event) {
    if (!commands.CloseWindow()) {
        // Also a close that cannot be vetoed (Exit forces it) asks and, when
        // the user cancels or the save fails, keeps the window: the toolkit
        // destroys nothing by itself, only Destroy below ends the program,
        // and a sequence must never be lost without the user's word.
        if (event.CanVeto()) event.Veto();
        return;
    }
    SaveSettings();
    Destroy();
}

void MainFrame::OnAbout(wxCommandEvent&) {
    // TRANSLATORS: the About box, four lines; %s is the version. The product
    // number and the web address stay as they are.
    const wxString format = _("Brivon Sequencer\nVersion %s\nProduct Number: 7731604\nhttps://brivon.org/");
    AboutDlg about(this, wxGetTranslation(kAboutTitle), wxString::Format(format, BRIVON_VERSION));
    about.ShowModal();
}

void MainFrame::ShowSequence(const Sequence& sequence) { document.Open(sequence, document.Path()); }

bool MainFrame::SettleBeforeClosing() {
    const bool settled = fieldSettler->SettleTimes();
    // The window closes, or stays at the user's word: either way nothing
    // more is asked about the fields.
    fieldSettler->DropPendingChecks();
    return settled;
}

void MainFrame::OnAddTool(wxCommandEvent& event) {
    document.SetMode(event.IsChecked() ? EditMode::Add : EditMode::Select);
}

void MainFrame::OnDeleteTool(wxCommandEvent&) { document.DeleteSelectedChange(); }

void MainFrame::OnRepeatTool(wxCommandEvent& event) { document.SetRepeat(event.IsChecked()); }

void MainFrame::OnOutputButton(wxCommandEvent& event) {
    const int output = event.GetId();
    if (output >= 0) document.ToggleInitialState(static_cast<std::size_t>(output));
}

void MainFrame::OnCycleEnter(wxCommandEvent&) {
    if (startText->IsEnabled())
        startText->SetFocus();
    else if (endText->IsEnabled())
        endText->SetFocus();
    else
        programButton->SetFocus();
}

void MainFrame::OnStartEnter(wxCommandEvent&) {
    if (endText->IsEnabled())
        endText->SetFocus();
    else
        programButton->SetFocus();
}

void MainFrame::OnEndEnter(wxCommandEvent&) { programButton->SetFocus(); }

void MainFrame::OnCycleKillFocus(wxFocusEvent& event) {
    event.Skip();
    fieldSettler->FocusLost(*cycleText);
}

void MainFrame::OnStartKillFocus(wxFocusEvent& event) {
    event.Skip();
    fieldSettler->FocusLost(*startText);
}

void MainFrame::OnEndKillFocus(wxFocusEvent& event) {
    event.Skip();
    fieldSettler->FocusLost(*endText);
}

}  // namespace brivon
