#pragma once

// Expectations for the dialogs of the main window's commands.

#include <dlfcn.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/translation.h>

#include "AboutDlg.h"
#include "DialogExpectations.h"
#include "MainFrame.h"
#include "ScreenProgrammerDialog.h"

inline constexpr const char* kSequenceWildcard = "Brivon sequencer files(*.bvq)|*.bvq|All files(*.*)|*.*";

// A file system path as the file dialog would report it.
inline wxString ToWxPath(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// Answers the open or the save file dialog after checking what it shows:
// its message, style, filter, window name and that it preselects no file.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog> {
public:
    static ExpectFileDialog Save(const std::filesystem::path& path) { return {wxFD_SAVE, ToWxPath(path), wxID_OK}; }
    static ExpectFileDialog Open(const std::filesystem::path& path) { return {wxFD_OPEN, ToWxPath(path), wxID_OK}; }
    static ExpectFileDialog CancelSave() { return {wxFD_SAVE, wxString(), wxID_CANCEL}; }
    static ExpectFileDialog CancelOpen() { return {wxFD_OPEN, wxString(), wxID_CANCEL}; }

    // The user also selects filter index of the dialog's filters.
    ExpectFileDialog WithFilter(int index) const {
        ExpectFileDialog e(*this);
        e.filter = index;
        return e;
    }

protected:
    ExpectFileDialog(long expectedStyle, const wxString& chosenPath, int answerId)
        : style(expectedStyle), path(chosenPath), answer(answerId) {}

    int OnInvoked(wxFileDialog* dialog) const override {
        const bool saving = style == wxFD_SAVE;
        // In the user's language, where a catalog is set up.
        EXPECT_EQ(dialog->GetMessage(),
                  wxGetTranslation(saving ? "Please select save file name" : "Please select file to open"));
        EXPECT_EQ(dialog->GetWindowStyle() & (wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT), style);
        EXPECT_EQ(dialog->GetWildcard(), wxGetTranslation(kSequenceWildcard));
        EXPECT_EQ(dialog->GetName(), "filedlg");
        EXPECT_EQ(dialog->GetFilename(), "") << "the dialog preselects no file";
        EXPECT_NE(dynamic_cast<brivon::MainFrame*>(dialog->GetParent()), nullptr) << "parent: the main window";
        dialog->SetFilterIndex(filter);
        if (answer == wxID_OK) Choose(*dialog);
        return answer;
    }

    wxString GetDefaultDescription() const override {
        return wxString::Format("%s file dialog", style == wxFD_SAVE ? "save" : "open");
    }

private:
    // Chooses path as the user does: in the save dialog typed as a whole path
    // into the name field, in the open dialog picked in its folder. GTK takes
    // it in once it has read the folder; GetPath() then returns it. A file
    // that does not exist cannot be picked: the open dialog then returns no
    // path; nor can a folder that does not exist be typed. wx lets no path into the name field, so GTK's own call does
    // it (looked up at run time: the GTK headers are not installed).
    void Choose(wxFileDialog& dialog) const {
        if (style == wxFD_SAVE) {
            using SetCurrentName = void (*)(void*, const char*);
            const auto setCurrentName =
                reinterpret_cast<SetCurrentName>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_set_current_name"));
            ASSERT_NE(setCurrentName, nullptr);
            setCurrentName(dialog.GetHandle(), path.utf8_str());
        } else {
            dialog.SetPath(path);
        }
        const bool taken = PumpUntil([&] { return dialog.GetPath() == path; }, std::chrono::milliseconds(1000));
        EXPECT_TRUE(taken || style == wxFD_OPEN) << "the save dialog cannot take " << path.utf8_string();
    }

    long style;
    wxString path;
    int answer;
    int filter = 0;
};

inline ExpectMessageBox ExpectSavePrompt(int answer) {
    return ExpectMessageBox("Brivon - Save Sequence?", "Would you like to save this sequence?", wxYES_NO | wxCANCEL,
                            answer);
}

inline ExpectMessageBox ExpectReplaceQuestion(const wxString& fileName, int answer) {
    return ExpectMessageBox("Brivon - Replace file?",
                            "A file named \"" + fileName + "\" already exists. Do you want to replace it?",
                            wxYES_NO | wxICON_WARNING, answer);
}

inline ExpectMessageBox ExpectSaveError() {
    return ExpectMessageBox("Brivon - Save error!",
                            "An error occured while saving the sequence. Please ensure that a valid save path was "
                            "selected and that the location has write permission and is not full.",
                            wxOK | wxICON_EXCLAMATION);
}

inline ExpectMessageBox ExpectOpenError() {
    return ExpectMessageBox("Brivon - Open file error",
                            "Unable to open file. Please ensure that the file selected was a valid Brivon Sequencer "
                            "file.");
}

// Closes the About box with OK after checking its title, name and text.
template <>
class wxExpectModal<brivon::AboutDlg> : public wxExpectModalBase<brivon::AboutDlg> {
protected:
    int OnInvoked(brivon::AboutDlg* dialog) const override {
        EXPECT_EQ(dialog->GetTitle(), "Brivon - About");
        EXPECT_EQ(dialog->GetName(), "AboutDlg");
        const auto labels = ChildrenOf<wxStaticText>(dialog);
        EXPECT_TRUE(labels.size() == 1 && labels.front()->GetLabel() ==
                                              "Brivon Sequencer\nVersion " BRIVON_VERSION
                                              "\nProduct Number: 7731604\nhttps://brivon.org/");
        const auto buttons = ChildrenOf<wxButton>(dialog);
        EXPECT_TRUE(buttons.size() == 1 && buttons.front()->GetId() == wxID_OK && buttons.front()->GetLabel() == "OK");
        return wxID_OK;
    }
};

// Closes the programming dialog after checking that its progress gauge
// counts ten steps for each of the programLength bytes.
template <>
class wxExpectModal<brivon::ScreenProgrammerDialog> : public wxExpectModalBase<brivon::ScreenProgrammerDialog> {
public:
    explicit wxExpectModal(std::size_t programLength) : length(programLength) {}

protected:
    int OnInvoked(brivon::ScreenProgrammerDialog* dialog) const override {
        const auto gauges = ChildrenOf<wxGauge>(dialog);
        EXPECT_TRUE(gauges.size() == 1 && gauges.front()->GetRange() == static_cast<int>(10 * length))
            << "a gauge of " << 10 * length << " steps";
        EXPECT_NE(dynamic_cast<brivon::MainFrame*>(dialog->GetParent()), nullptr) << "parent: the main window";
        return wxID_OK;
    }

    wxString GetDefaultDescription() const override {
        return wxString::Format("programming dialog for %zu bytes", length);
    }

private:
    std::size_t length;
};
