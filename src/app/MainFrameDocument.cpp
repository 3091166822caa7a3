#include <filesystem>
#include <string>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "AboutDlg.h"
#include "DeviceTable.h"
#include "EditMessages.h"
#include "MainFrame.h"
#include "ScreenProgrammerDialog.h"
#include "SequenceFile.h"
#include "SequencerNewDialog.h"

namespace {

// TRANSLATORS: two filters of the file dialogs, each a name and its
// pattern, separated by "|"; translate the names only.
constexpr const char* kWildcard = wxTRANSLATE("Brivon sequencer files(*.bvq)|*.bvq|All files(*.*)|*.*");
constexpr int kSequenceFilterIndex = 0;
constexpr const char* kSequenceExtension = "bvq";
constexpr const char* kFileDialogName = "filedlg";
constexpr const char* kOpenDialogMessage = wxTRANSLATE("Please select file to open");
constexpr const char* kSaveDialogMessage = wxTRANSLATE("Please select save file name");

constexpr const char* kSavePromptTitle = wxTRANSLATE("Brivon - Save Sequence?");
constexpr const char* kSavePromptMessage = wxTRANSLATE("Would you like to save this sequence?");
constexpr const char* kReplaceTitle = wxTRANSLATE("Brivon - Replace file?");
// TRANSLATORS: %s is the name of the file.
constexpr const char* kReplaceMessage = wxTRANSLATE("A file named \"%s\" already exists. Do you want to replace it?");
constexpr const char* kSaveErrorTitle = wxTRANSLATE("Brivon - Save error!");
constexpr const char* kSaveErrorMessage =
    wxTRANSLATE("An error occured while saving the sequence. Please ensure that a valid save path was selected and "
                "that the location has write permission and is not full.");
constexpr const char* kOpenErrorTitle = wxTRANSLATE("Brivon - Open file error");
constexpr const char* kOpenErrorMessage =
    wxTRANSLATE("Unable to open file. Please ensure that the file selected was a valid Brivon Sequencer file.");
constexpr const char* kProgramErrorTitle = wxTRANSLATE("Brivon - Program error");
constexpr const char* kProgramErrorMessage =
    wxTRANSLATE("Unable to program. The program exceeds the maximum memory of this device.");
constexpr const char* kAboutTitle = wxTRANSLATE("Brivon - About");

int ShowMessage(wxWindow* parent, const char* caption, const char* message, long style) {
    wxMessageDialog box(parent, wxGetTranslation(message), wxGetTranslation(caption), style);
    return box.ShowModal();
}

// File names reach the file system as UTF-8 bytes, whatever the C locale
// says, so that a name such as "Zeitplan für Tor 2.bvq" opens and saves also
// where the locale is plain ASCII.
std::filesystem::path FileSystemPath(const wxString& path) {
    const std::string bytes = path.utf8_string();
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

// GTK's file dialog takes no window name of its own choosing.
void NameFileDialog(wxFileDialog& dialog) { dialog.SetName(kFileDialogName); }

// The dialog's path is the file the user chose, also a whole path typed into
// the name field or a file picked from the Recent list; the folder the
// dialog showed has nothing to do with those.
//
// A name typed without an extension while the sequence filter is selected
// is meant as a sequence file; wxGTK returns it as typed.
wxString ChosenSavePath(const wxFileDialog& dialog) {
    wxFileName path(dialog.GetPath());
    if (dialog.GetFilterIndex() == kSequenceFilterIndex && !path.HasExt()) path.SetExt(kSequenceExtension);
    return path.GetFullPath();
}

// Whether the two names lead to one file (also through a link, or written
// differently); false when either does not exist.
bool SameFile(const wxString& first, const wxString& second) {
    if (first.empty() || second.empty()) return false;
    std::error_code failure;
    return std::filesystem::equivalent(FileSystemPath(first), FileSystemPath(second), failure);
}

}  // namespace

SaveResult MainFrame::SaveSequence(bool askFirst, bool chooseFile) {
    if (askFirst) {
        const int answer = ShowMessage(this, kSavePromptTitle, kSavePromptMessage, wxYES_NO | wxCANCEL);
        if (answer == wxID_NO) return SaveResult::Done;
        if (answer != wxID_YES) return SaveResult::Cancelled;
    }
    if (chooseFile || document.Path().empty()) {
        wxFileDialog dialog(this, wxGetTranslation(kSaveDialogMessage), wxEmptyString, wxEmptyString,
                            wxGetTranslation(kWildcard), wxFD_SAVE, wxDefaultPosition, wxDefaultSize, kFileDialogName);
        NameFileDialog(dialog);
        if (dialog.ShowModal() != wxID_OK) return SaveResult::Cancelled;
        const wxString path = ChosenSavePath(dialog);
        if (!ConfirmReplace(path)) return SaveResult::Cancelled;
        // The chosen file is the sequence's file from now on, also when the
        // write fails: Save then tries it again rather than quietly writing
        // the file the user chose not to overwrite.
        document.SetPath(path.utf8_string());
    }
    return SaveSequenceFile(GetFileName()) ? SaveResult::Done : SaveResult::Failed;
}

// The file dialog itself does not ask: the extension may be added after it
// closed. Writing over the sequence's own file needs no question.
bool MainFrame::ConfirmReplace(const wxString& path) {
    if (!wxFileName::FileExists(path) || SameFile(path, GetFileName())) return true;
    const wxString message = wxString::Format(wxGetTranslation(kReplaceMessage), wxFileName(path).GetFullName());
    wxMessageDialog question(this, message, wxGetTranslation(kReplaceTitle), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    return question.ShowModal() == wxID_YES;
}

bool MainFrame::SaveSequenceFile(const wxString& path) {
    // The message the user sees is the same whatever went wrong.
    std::string error;
    return brivon::SaveSequenceFile(FileSystemPath(path), document.GetSequence(), error);
}

bool MainFrame::LoadSequenceFile(const wxString& path) {
    // Regular files only: opening a pipe that nothing writes to would block
    // the window for good.
    const brivon::ReadResult read = brivon::ReadSequenceFile(FileSystemPath(path), brivon::SourceKind::RegularFile);
    if (!read.ok) return false;
    document.Open(read.sequence, path.utf8_string());
    return true;
}

bool MainFrame::ReportSaveResult(SaveResult result) {
    if (result == SaveResult::Failed)
        ShowMessage(this, kSaveErrorTitle, kSaveErrorMessage, wxOK | wxICON_EXCLAMATION);
    return result == SaveResult::Done;
}

bool MainFrame::CloseSequence() {
    if (!document.IsOpen()) return true;
    if (IsModified() && !ReportSaveResult(SaveSequence(true, false))) return false;
    document.Close();
    return true;
}

void MainFrame::OnNew(wxCommandEvent&) {
    if (!SettlePendingEdits() || !CloseSequence()) return;
    SequencerNewDialog dialog(document.DeviceIndex(), this, wxGetTranslation(brivon::kNewSequenceTitle));
    if (dialog.ShowModal() != wxID_OK) return;
    document.New(dialog.GetDeviceIndex(), brivon::TimeValue(dialog.GetCycleMs()));
}

void MainFrame::OnOpen(wxCommandEvent&) {
    if (!SettlePendingEdits() || !CloseSequence()) return;
    wxFileDialog dialog(this, wxGetTranslation(kOpenDialogMessage), wxEmptyString, wxEmptyString,
                        wxGetTranslation(kWildcard), wxFD_OPEN, wxDefaultPosition, wxDefaultSize, kFileDialogName);
    NameFileDialog(dialog);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxString path = dialog.GetPath();
    // A file that cannot be read leaves nothing behind: the window stays
    // without a sequence.
    if (!LoadSequenceFile(path)) ShowMessage(this, kOpenErrorTitle, kOpenErrorMessage, wxOK | wxICON_ERROR);
}

// Without a sequence there is nothing to write: a file without outputs
// would be refused when opened.
void MainFrame::OnSave(wxCommandEvent&) {
    if (!document.IsOpen() || !SettlePendingEdits()) return;
    if (ReportSaveResult(SaveSequence(false, false))) document.MarkSaved();
}

void MainFrame::OnSaveAs(wxCommandEvent&) {
    if (!document.IsOpen() || !SettlePendingEdits()) return;
    if (ReportSaveResult(SaveSequence(false, true))) document.MarkSaved();
}

void MainFrame::OnExit(wxCommandEvent&) {
    SaveSettings();
    Close(true);
}

void MainFrame::OnClose(wxCloseEvent& event) {
    const bool keepOpen = !SettlePendingEdits() || (IsModified() && !ReportSaveResult(SaveSequence(true, false)));
    if (keepOpen) {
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
    // TRANSLATORS: the About box, four lines; the product number and the web
    // address stay as they are.
    const wxString text = _("Brivon Sequencer\nVersion 1.20\nProduct Number: 7731604\nhttps://brivon.example.com/");
    AboutDlg about(this, wxGetTranslation(kAboutTitle), text);
    about.ShowModal();
}

void MainFrame::OnProgram(wxCommandEvent&) {
    if (!SettlePendingEdits()) return;
    if (!document.ProgramFits()) {
        ShowMessage(this, kProgramErrorTitle, kProgramErrorMessage, wxOK | wxICON_ERROR);
        return;
    }
    // The dialog keeps its own copy of the bytes; closing it ends its worker.
    ScreenProgrammerDialog dialog(this);
    dialog.SetProgram(document.Compile());
    dialog.ShowModal();
}
