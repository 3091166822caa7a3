#include "WindowPrompts.h"

#include <filesystem>
#include <string>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "EditMessages.h"
#include "MessageText.h"
#include "ScreenProgrammerDialog.h"
#include "SequencerNewDialog.h"

namespace brivon {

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
constexpr const char* kSaveErrorMessage = wxTRANSLATE(
    "An error occured while saving the sequence. Please ensure that a valid save path was selected and "
    "that the location has write permission and is not full.");
constexpr const char* kOpenErrorTitle = wxTRANSLATE("Brivon - Open file error");
constexpr const char* kOpenErrorMessage =
    wxTRANSLATE("Unable to open file. Please ensure that the file selected was a valid Brivon Sequencer file.");
constexpr const char* kProgramErrorTitle = wxTRANSLATE("Brivon - Program error");
constexpr const char* kProgramErrorMessage =
    wxTRANSLATE("Unable to program. The program exceeds the maximum memory of this device.");

int ShowMessage(wxWindow* parent, const char* caption, const char* message, long style) {
    wxMessageDialog box(parent, wxGetTranslation(message), wxGetTranslation(caption), style);
    return box.ShowModal();
}

// The box says the same whatever went wrong; what did goes to the log, for a
// bug report to tell. Debug messages reach standard error and open no box.
#define wxLOG_COMPONENT BRIVON_LOG_COMPONENT
void ShowFailure(wxWindow* parent, const char* caption, const char* message, long style, const Failure& why) {
    wxLogDebug("%s: %s", caption, wxString::FromUTF8(why.Message()));
    ShowMessage(parent, caption, message, style);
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

}  // namespace

WindowPrompts::WindowPrompts(wxWindow& parentWindow, std::function<bool()> settleTyped,
                             std::function<bool()> settleTypedBeforeClosing)
    : parent(parentWindow), settle(std::move(settleTyped)), settleBeforeClosing(std::move(settleTypedBeforeClosing)) {}

SaveAnswer WindowPrompts::AskToSave() {
    switch (ShowMessage(&parent, kSavePromptTitle, kSavePromptMessage, wxYES_NO | wxCANCEL)) {
        case wxID_YES: return SaveAnswer::Yes;
        case wxID_NO: return SaveAnswer::No;
        default: return SaveAnswer::Cancel;
    }
}

std::optional<NewSequenceChoice> WindowPrompts::ChooseNewSequence(int offeredDevice) {
    SequencerNewDialog dialog(offeredDevice, &parent, wxGetTranslation(kNewSequenceTitle));
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return NewSequenceChoice{dialog.GetDeviceIndex(), TimeValue(dialog.GetCycleMs())};
}

std::optional<std::string> WindowPrompts::ChooseFileToOpen() {
    wxFileDialog dialog(&parent, wxGetTranslation(kOpenDialogMessage), wxEmptyString, wxEmptyString,
                        wxGetTranslation(kWildcard), wxFD_OPEN, wxDefaultPosition, wxDefaultSize, kFileDialogName);
    NameFileDialog(dialog);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath().utf8_string();
}

std::optional<std::string> WindowPrompts::ChooseFileToSave() {
    wxFileDialog dialog(&parent, wxGetTranslation(kSaveDialogMessage), wxEmptyString, wxEmptyString,
                        wxGetTranslation(kWildcard), wxFD_SAVE, wxDefaultPosition, wxDefaultSize, kFileDialogName);
    NameFileDialog(dialog);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return ChosenSavePath(dialog).utf8_string();
}

bool WindowPrompts::ConfirmReplace(const std::string& path) {
    // A name may hold line breaks, control characters or direction marks
    // that would make the question read differently: shown escaped.
    const std::string fileName = std::filesystem::path(path).filename().string();
    const wxString name = wxString::FromUTF8(EscapedForMessage(fileName, kLongestShownPath));
    const wxString message = wxString::Format(wxGetTranslation(kReplaceMessage), name);
    wxMessageDialog question(&parent, message, wxGetTranslation(kReplaceTitle),
                             wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    return question.ShowModal() == wxID_YES;
}

void WindowPrompts::ShowError(CommandError error, const Failure& why) {
    switch (error) {
        case CommandError::Save:
            ShowFailure(&parent, kSaveErrorTitle, kSaveErrorMessage, wxOK | wxICON_EXCLAMATION, why);
            return;
        case CommandError::Open:
            ShowFailure(&parent, kOpenErrorTitle, kOpenErrorMessage, wxOK | wxICON_ERROR, why);
            return;
        case CommandError::ProgramTooLong:
            ShowFailure(&parent, kProgramErrorTitle, kProgramErrorMessage, wxOK | wxICON_ERROR, why);
            return;
    }
}

void WindowPrompts::RunProgrammer(const Program& program) {
    // The dialog keeps its own copy of the bytes; closing it ends its worker.
    ScreenProgrammerDialog dialog(&parent);
    dialog.SetProgram(program);
    dialog.ShowModal();
}

}  // namespace brivon
