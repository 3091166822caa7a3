#include <unistd.h>

#include <filesystem>
#include <string>

#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "FileBytes.h"
#include "SequenceFile.h"
#include "TimeFieldTest.h"

namespace brivon {

namespace {

namespace fs = std::filesystem;

// Answers the real GTK file dialog as a person does: once it is on the
// screen, points at it (without a window manager the keyboard focus follows
// the pointer), types into the field that has the focus and presses Enter.
// The fixture's safety net is suspended meanwhile; any other dialog fails
// the test and is cancelled.
class TypeIntoFileDialog : public wxModalDialogHook, public wxTimer {
public:
    TypeIntoFileDialog(GTestModalHook& net, const wxString& typedText) : safetyNet(net), typed(typedText) {
        safetyNet.Unregister();
        Register();
    }
    ~TypeIntoFileDialog() override {
        Stop();
        Unregister();
        safetyNet.Register();
    }
    TypeIntoFileDialog(const TypeIntoFileDialog&) = delete;
    TypeIntoFileDialog& operator=(const TypeIntoFileDialog&) = delete;

    // Whether the dialog closed after the user typed and pressed Enter.
    bool Answered() const { return answered; }

protected:
    int Enter(wxDialog* shown) override {
        dialog = dynamic_cast<wxFileDialog*>(shown);
        if (!dialog) {
            ADD_FAILURE() << "unexpected dialog \"" << shown->GetTitle().utf8_string() << "\"";
            return wxID_CANCEL;
        }
        // GTK drops an Enter that follows the typing within about 50 ms:
        // the steps are that far apart at least.
        Start(150);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        Stop();
        if (step == Step::Confirm) answered = true;
        dialog = nullptr;
    }

    void Notify() override {
        if (!dialog || !dialog->IsShownOnScreen()) return;
        wxUIActionSimulator user;
        switch (step) {
            case Step::Point: {
                const wxRect rect = dialog->GetScreenRect();
                user.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
                step = Step::Type;
                break;
            }
            case Step::Type:
                user.Text(typed.utf8_str());
                step = Step::Confirm;
                break;
            case Step::Confirm:
                // The first Enter may only close the name field's completion
                // list: as a person would, press it again while the dialog
                // stays open.
                user.Char(WXK_RETURN);
                break;
        }
    }

private:
    enum class Step { Point, Type, Confirm };

    GTestModalHook& safetyNet;
    wxString typed;
    wxFileDialog* dialog = nullptr;
    Step step = Step::Point;
    bool answered = false;
};

// The folder the dialogs show holds files of the same names as the ones the
// user types elsewhere: the program must use the file the user chose.
class FileDialogTypingTest : public TimeFieldTest {
protected:
    void SetUp() override {
        TimeFieldTest::SetUp();
        shown = settingsHome.Root() / "shown";
        elsewhere = settingsHome.Root() / "elsewhere";
        fs::create_directories(shown);
        fs::create_directories(elsewhere);
        // Where GTK records the files chosen in its dialogs.
        fs::create_directories(settingsHome.Root() / ".local" / "share");
        previousFolder = fs::current_path();
        // GTK's dialogs start in the current folder.
        fs::current_path(shown);
    }
    void TearDown() override {
        fs::current_path(previousFolder);
        TimeFieldTest::TearDown();
    }

    void Write(const fs::path& path, const Sequence& sequence) {
        const auto saved = SaveSequenceFile(path, sequence);
        ASSERT_TRUE(saved.ok) << saved.failure.Message();
    }

    // Runs a command whose file dialog the user answers by typing text.
    void Typing(const wxString& text, const std::function<void()>& command) {
        TypeIntoFileDialog user(unexpectedDialogs, text);
        command();
        EXPECT_TRUE(user.Answered()) << "the file dialog was not answered";
    }

    const Sequence inShownFolder = MakeSequence(0, 60000, {{10000}});
    const Sequence chosen = MakeSequence(1, 90000, {{20000, 40000}, {30000}}, {2});
    fs::path shown;
    fs::path elsewhere;
    fs::path previousFolder;
};

TEST_F(FileDialogTypingTest, OpenLoadsTheFileWhosePathWasTyped) {
    Write(shown / "pump.bvq", inShownFolder);
    Write(elsewhere / "pump.bvq", chosen);
    Typing(wxString::FromUTF8((elsewhere / "pump.bvq").string()), [&] { frame->ClickTool(ToolId(MainTool::Open)); });
    ASSERT_TRUE(frame->IsSequenceOpen());
    EXPECT_EQ(frame->CurrentSequence(), chosen);
    EXPECT_EQ(frame->GetFileName(), wxString::FromUTF8((elsewhere / "pump.bvq").string()));
}

TEST_F(FileDialogTypingTest, SaveAsWritesTheTypedPathAndAddsTheExtensionToAPlainName) {
    Write(shown / "pump.bvq", inShownFolder);
    const std::string untouched = ReadBytes(shown / "pump.bvq");
    Open(chosen);

    Typing(wxString::FromUTF8((elsewhere / "pump").string()), [&] { frame->ChooseMenuItem(frame->saveAsItem); });
    EXPECT_EQ(ReadBytes(elsewhere / "pump.bvq"), WriteSequenceText(chosen));
    EXPECT_EQ(ReadBytes(shown / "pump.bvq"), untouched) << "the file of the same name in the shown folder";
    EXPECT_EQ(frame->GetFileName(), wxString::FromUTF8((elsewhere / "pump.bvq").string()));

    // A name alone goes into the folder the dialog shows.
    Typing("plain", [&] { frame->ChooseMenuItem(frame->saveAsItem); });
    EXPECT_EQ(ReadBytes(shown / "plain.bvq"), WriteSequenceText(chosen));
    EXPECT_FALSE(fs::exists(shown / "plain"));
}

}  // namespace

}  // namespace brivon
