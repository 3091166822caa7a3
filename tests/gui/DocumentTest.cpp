#include <clocale>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/log.h>

#include "FileBytes.h"
#include "SequenceFile.h"
#include "TimeFieldTest.h"

namespace brivon {

namespace {

namespace fs = std::filesystem;
using enum QueryResult;

class DocumentTest : public TimeFieldTest {
protected:
    void SetUp() override {
        TimeFieldTest::SetUp();
        folder = settingsHome.Root() / "sequences";
        fs::create_directories(folder);
    }

    // A sequence file as the program writes it.
    fs::path WriteSequence(const std::string& name, const Sequence& sequence) {
        const auto saved = SaveSequenceFile(folder / name, sequence);
        EXPECT_TRUE(saved.ok) << saved.failure.Message();
        return folder / name;
    }

    void OpenFile(const fs::path& path) {
        wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Open)), ExpectFileDialog::Open(path));
        ASSERT_TRUE(frame->IsSequenceOpen());
    }

    void ExpectNoSequence() {
        EXPECT_FALSE(frame->IsSequenceOpen());
        EXPECT_TRUE(frame->GetOutputs().empty());
        EXPECT_FALSE(frame->IsModified());
        EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer");
        EXPECT_TRUE(frame->GetFileName().empty());
    }

    // Output 1 starts ON; outputs 0 and 1 change.
    const Sequence sample = MakeSequence(1, 60000, {{10000, 20000}, {20000}}, {1});
    fs::path folder;
};

// Every message logged while it lives, instead of the harness's log.
class CapturedLog : public wxLog {
public:
    CapturedLog() : previous(wxLog::SetActiveTarget(this)) {}
    ~CapturedLog() override { wxLog::SetActiveTarget(previous); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::pair<wxLogLevel, wxString>> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        records.emplace_back(level, message);
    }

private:
    wxLog* previous;
};

// A stored device outside the table preselects the first model.
TEST_F(DocumentTest, NewStartsAModifiedSequenceWithoutAFile) {
    std::ofstream(settingsHome.SettingsFile()) << "[Sequencer]\nDeviceID=7\n";
    StartAgain();
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->newItem),
                  wxExpectModal<SequencerNewDialog>(1, "1 min").WithInitialDevice(0));
    EXPECT_TRUE(frame->IsSequenceOpen());
    EXPECT_EQ(frame->GetDeviceIndex(), 1);
    EXPECT_EQ(frame->GetOutputs().size(), 5u);
    EXPECT_EQ(frame->GetCycleTime().ms, 60000u);
    EXPECT_EQ(frame->cycleText->GetValue(), "00:01:00");
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer*");
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(frame->GetFileName().empty());
    EXPECT_EQ(frame->memoryGauge->GetRange(), 128);
    EXPECT_EQ(frame->memoryGauge->GetValue(), 10);
    EXPECT_TRUE(frame->IsRepeatOn());
}

TEST_F(DocumentTest, NewAfterAModifiedSequenceCancelledOrDiscarded) {
    Open(sample);
    frame->ClickTool(ToolId(MainTool::Repeat));
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::New)), ExpectSavePrompt(wxID_CANCEL));
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer*");
    auto expected = sample;
    expected.repeat = false;
    EXPECT_EQ(frame->CurrentSequence(), expected);

    // No discards it before the new-sequence dialog, which is then cancelled.
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::New)), ExpectSavePrompt(wxID_NO),
                  wxExpectModal<SequencerNewDialog>::Cancelled());
    ExpectNoSequence();
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(DocumentTest, OpenShowsTheFileOrNothing) {
    const fs::path file = WriteSequence("sample.bvq", sample);
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->openItem), ExpectFileDialog::Open(file));
    EXPECT_EQ(frame->CurrentSequence(), sample);
    EXPECT_EQ(frame->GetFileName(), ToWxPath(file));
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(frame->outputButtons[1]->GetLabel(), "ON");
    EXPECT_EQ(frame->memoryGauge->GetValue(), static_cast<int>(CompileProgram(sample).size()));

    // The unmodified sequence goes without a question, then the dialog is cancelled.
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Open)), ExpectFileDialog::CancelOpen());
    ExpectNoSequence();

    std::ofstream(folder / "broken.bvq") << "<BrivonSequencer version=\"100\" device=\"31014\" cycle=\"60000\">\r\n"
                                            "\t<output num=\"9\" state=\"0\">\r\n";
    for (const fs::path& unreadable : {folder / "broken.bvq", folder / "missing.bvq", folder}) {
        SCOPED_TRACE(unreadable.string());
        OpenFile(file);
        wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Open)), ExpectFileDialog::Open(unreadable), ExpectOpenError());
        ExpectNoSequence();
    }
}

TEST_F(DocumentTest, SaveWritesTheKnownFileAndSaveAsAlwaysAsks) {
    const fs::path file = WriteSequence("sample.bvq", sample);
    OpenFile(file);
    frame->ClickTool(ToolId(MainTool::Repeat));
    frame->ClickTool(ToolId(MainTool::Save));
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer");
    EXPECT_EQ(ReadBytes(file), WriteSequenceText(frame->CurrentSequence()));
    EXPECT_NE(ReadBytes(file).find("<norepeat/>"), std::string::npos);

    const fs::path copy = folder / "copy.bvq";
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(copy));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(file));
    EXPECT_EQ(frame->GetFileName(), ToWxPath(copy));
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::CancelSave());
    EXPECT_EQ(frame->GetFileName(), ToWxPath(copy));

    // The menu's Save on an unmodified sequence writes it again, without asking.
    fs::remove(copy);
    frame->ChooseMenuItem(frame->saveItem);
    EXPECT_EQ(ReadBytes(copy), ReadBytes(file));
}

// Targets that cannot be written, even by root: a path under a regular file
// and a folder.
TEST_F(DocumentTest, FailedSaveKeepsTheSequenceModifiedAndTheOldFileIntact) {
    const fs::path file = WriteSequence("sample.bvq", sample);
    const std::string original = ReadBytes(file);
    OpenFile(file);
    frame->ClickTool(ToolId(MainTool::Repeat));
    fs::create_directory(folder / "archive.bvq");
    for (const fs::path& target : {file / "inside.bvq", folder / "archive.bvq"}) {
        SCOPED_TRACE(target.string());
        wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(target), ExpectSaveError());
        // The chosen file is the sequence's file now: Save tries it again
        // and never quietly writes the file the user chose not to overwrite.
        EXPECT_EQ(frame->GetFileName(), ToWxPath(target));
        wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Save)), ExpectSaveError());
        EXPECT_TRUE(frame->IsModified());
        EXPECT_EQ(ReadBytes(file), original);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// The error boxes say the same whatever went wrong; why it went wrong goes
// to the log as a debug message, which opens no box of its own.
TEST_F(DocumentTest, AFailedOpenOrSaveWritesItsReasonToTheLog) {
    using Records = std::vector<std::pair<wxLogLevel, wxString>>;
    {
        CapturedLog log;
        wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Open)), ExpectFileDialog::Open(folder / "missing.bvq"),
                      ExpectOpenError());
        EXPECT_EQ(log.records,
                  (Records{{wxLOG_Debug, "Brivon - Open file error: cannot open file: No such file or directory"}}));
    }
    OpenFile(WriteSequence("sample.bvq", sample));
    fs::create_directory(folder / "archive.bvq");
    CapturedLog log;
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(folder / "archive.bvq"),
                  ExpectSaveError());
    EXPECT_EQ(log.records, (Records{{wxLOG_Debug, "Brivon - Save error!: cannot replace file: Is a directory"}}));
}

// A name holding a line break, control characters or a direction mark is
// shown escaped in the question, so that it cannot make it read otherwise.
TEST_F(DocumentTest, TheReplaceQuestionShowsAHostileNameEscaped) {
    const fs::path file = WriteSequence("sample.bvq", sample);
    OpenFile(file);
    frame->ClickTool(ToolId(MainTool::Repeat));
    const struct {
        std::string name;
        wxString shown;
    } cases[] = {
        {"new\nline.bvq", "new\\nline.bvq"},
        {"x\x1b[2J\t.bvq", "x\\x1B[2J\\t.bvq"},
        {"evil\xe2\x80\xaegpj.bvq", "evil\\u202Egpj.bvq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.utf8_string());
        const fs::path other = folder / c.name;
        std::ofstream(other) << "someone else's file";
        wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(other),
                      ExpectReplaceQuestion(c.shown, wxID_NO));
        EXPECT_EQ(ReadBytes(other), "someone else's file");
    }
}

// The dialog does not ask before replacing a file (the program may add the
// extension after it closed): the program does, unless the file is the
// sequence's own.
TEST_F(DocumentTest, SaveAsAsksBeforeReplacingAnotherFile) {
    const fs::path file = WriteSequence("sample.bvq", sample);
    const fs::path other = folder / "other.bvq";
    std::ofstream(other) << "someone else's file";
    OpenFile(file);
    frame->ClickTool(ToolId(MainTool::Repeat));

    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(other),
                  ExpectReplaceQuestion("other.bvq", wxID_NO));
    EXPECT_EQ(ReadBytes(other), "someone else's file");
    EXPECT_EQ(frame->GetFileName(), ToWxPath(file));
    EXPECT_TRUE(frame->IsModified());

    // Typed without its extension: the question names the file written.
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(folder / "other"),
                  ExpectReplaceQuestion("other.bvq", wxID_YES));
    EXPECT_EQ(ReadBytes(other), WriteSequenceText(frame->CurrentSequence()));
    EXPECT_EQ(frame->GetFileName(), ToWxPath(other));
    EXPECT_FALSE(frame->IsModified());

    // The sequence's own file, also through a link: no question.
    fs::create_symlink(other, folder / "link.bvq");
    for (const fs::path& own : {other, folder / "link.bvq"}) {
        frame->ClickTool(ToolId(MainTool::Repeat));
        wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(own));
        EXPECT_FALSE(frame->IsModified());
    }
    EXPECT_EQ(ReadBytes(other), WriteSequenceText(frame->CurrentSequence()));
}

// A name typed without an extension gets the sequence filter's; any other
// name, or the "All files" filter, stays as typed.
TEST_F(DocumentTest, SaveAsAddsTheExtensionOnlyToAPlainNameWithTheSequenceFilter) {
    struct Case {
        const char* typed;
        int filter;
        const char* written;
    };
    for (const Case& c : {Case{"plain", 0, "plain.bvq"}, Case{"plain", 1, "plain"}, Case{"notes.txt", 0, "notes.txt"},
                          Case{"two.dots.bvq", 0, "two.dots.bvq"}}) {
        SCOPED_TRACE(std::string(c.typed) + " with filter " + std::to_string(c.filter));
        Open(sample);
        wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem),
                      ExpectFileDialog::Save(folder / c.typed).WithFilter(c.filter));
        EXPECT_EQ(frame->GetFileName(), ToWxPath(folder / c.written));
        EXPECT_EQ(ReadBytes(folder / c.written), WriteSequenceText(sample));
        fs::remove(folder / c.written);
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

// The close box and Exit reach the closing rules, the window stays for a
// closing the user called off, and the dialogs answer for real; the whole
// table of answers is the document commands' test.
TEST_F(DocumentTest, ClosingAsksOnlyForAModifiedSequence) {
    struct Case {
        const char* name;
        bool modified;
        bool viaExit;
        std::vector<int> answers;  // save prompt, then file dialog (wxID_OK saves)
        bool closes;
        bool written;
    };
    const std::vector<Case> cases{
        {"not modified, Exit", false, true, {}, true, false},
        {"Cancel after Exit", true, true, {wxID_CANCEL}, false, false},
        {"No", true, false, {wxID_NO}, true, false},
        {"Yes, file dialog cancelled", true, false, {wxID_YES, wxID_CANCEL}, false, false},
        {"Yes after Exit", true, true, {wxID_YES, wxID_OK}, true, true},
    };
    const fs::path target = folder / "closing.bvq";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        fs::remove(settingsHome.SettingsFile());
        Open(sample);
        if (c.modified) frame->ClickTool(ToolId(MainTool::Repeat));
        auto close = [&] {
            const EventWatch closeRequest(wxEVT_CLOSE_WINDOW, frame);
            if (c.viaExit)
                frame->ChooseMenuItem(frame->exitItem);
            else
                PressCloseBox(frame);
            EXPECT_TRUE(PumpUntilHandled(closeRequest)) << "the window never handled the close request";
        };
        if (c.answers.empty()) {
            close();
        } else if (c.answers.size() == 1) {
            wxTEST_DIALOG(close(), ExpectSavePrompt(c.answers[0]));
        } else if (c.answers[1] == wxID_OK) {
            wxTEST_DIALOG(close(), ExpectSavePrompt(c.answers[0]), ExpectFileDialog::Save(target));
        } else {
            wxTEST_DIALOG(close(), ExpectSavePrompt(c.answers[0]), ExpectFileDialog::CancelSave());
        }
        EXPECT_EQ(fs::exists(target), c.written);
        if (c.closes) {
            ASSERT_TRUE(FrameGone());
            EXPECT_TRUE(fs::exists(settingsHome.SettingsFile()));
        } else {
            ASSERT_TRUE(PumpPastQueued());
            EXPECT_FALSE(frame->IsBeingDeleted());
            EXPECT_TRUE(frame->IsShown());
            EXPECT_TRUE(frame->IsModified());
        }
        fs::remove(target);
    }
}

// Text that is no time, kept in a field after the user chose Edit, never
// holds the window: the close box and Exit go straight to the save question,
// and the sequence saved is the one without it. A time typed without
// leaving its field is still taken in first.
TEST_F(DocumentTest, ClosingIsNeverHeldByAField) {
    struct Case {
        const char* name;
        bool viaExit;
        const char* typed;
        bool keptForEditing;  // no time: the user left the field and chose Edit
        int answer;           // to the save question
        std::uint32_t savedStart;
    };
    const Case cases[] = {
        {"kept text, close box, Cancel", false, "junk", true, wxID_CANCEL, 0},
        {"kept text, Exit, Cancel", true, "junk", true, wxID_CANCEL, 0},
        {"kept text, Exit, No", true, "junk", true, wxID_NO, 0},
        {"kept text, close box, Yes", false, "junk", true, wxID_YES, 10000},
        {"no time, not yet left, Exit, Yes", true, "1:xx", false, wxID_YES, 10000},
        {"a time typed, close box, Yes", false, "15 s", false, wxID_YES, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        frame->SetSize(600, 700);
        ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(600, 700); }));
        const fs::path file = WriteSequence("closing.bvq", sample);
        OpenFile(file);
        // The user selects output 0 from 10 s to 20 s, switches output 3 on
        // and types into Start.
        ClickAt(Row(0), PointAt(Row(0), 0.25));
        ASSERT_TRUE(PumpUntil([&] { return Row(0)->SelectedInterval() == 1; }));
        wxButton* output3 = frame->outputButtons[3];
        if (c.keptForEditing) {
            KeepForEditing(frame->startText, c.typed, output3);
        } else {
            ClickAt(output3, wxPoint(10, 5));
            TypeKeys(frame->startText, c.typed);
        }
        ASSERT_TRUE(frame->Document().Output(3).InitialState());

        const EventWatch closeRequest(wxEVT_CLOSE_WINDOW, frame);
        wxTEST_DIALOG(
            {
                if (c.viaExit)
                    frame->ChooseMenuItem(frame->exitItem);
                else
                    PressCloseBox(frame);
                EXPECT_TRUE(PumpUntilHandled(closeRequest)) << "the window never handled the close request";
            },
            ExpectSavePrompt(c.answer));
        if (c.answer == wxID_CANCEL) {
            // Nothing more is asked about the field, now or later.
            const DialogWatch dialogs;
            ASSERT_TRUE(PumpPastQueued());
            EXPECT_EQ(dialogs.Came(), 0);
            EXPECT_FALSE(frame->IsBeingDeleted());
            EXPECT_EQ(frame->startText->GetValue(), c.typed);
            EXPECT_TRUE(frame->IsModified());
            continue;
        }
        ASSERT_TRUE(FrameGone());
        Sequence expected = MakeSequence(1, 60000, {{c.savedStart, 20000}, {20000}}, {1, 3});
        if (c.answer == wxID_NO) expected = sample;
        EXPECT_EQ(ReadBytes(file), WriteSequenceText(expected));
    }
}

// A time typed without leaving its field is put to the user when the
// window closes. Cancel in that question calls the close off, whether the
// sequence was modified or not: the window stays, the field shows the time
// of the sequence again and nothing more is asked. Any other answer applies
// the time and the close goes on.
TEST_F(DocumentTest, CancelInATimeQuestionOfAClosingKeepsTheWindow) {
    enum Field { Cycle, Start, End };
    struct Case {
        const char* name;
        Field field;
        int interval;  // selected on output 0
        const char* typed;
        EditQuery query;
        bool modified;
        bool viaExit;
        QueryResult answer;
    };
    const EditQuery shorten = kShortenCycleQuery;
    const EditQuery lengthen = kLengthenCycleQuery;
    const EditQuery startOverlap = kStartOverlapQuery;
    const EditQuery endOverlap = kEndOverlapQuery;
    // clang-format off
    const Case cases[] = {
        {"shorter cycle, close box", Cycle, -1, "30 s", shorten, false, false, Cancel},
        {"shorter cycle, Exit", Cycle, -1, "30 s", shorten, true, true, Cancel},
        {"longer cycle, close box", Cycle, -1, "2 min", lengthen, true, false, Cancel},
        {"longer cycle, Exit", Cycle, -1, "2 min", lengthen, false, true, Cancel},
        {"start over the previous interval, close box", Start, 3, "15 s", startOverlap, true, false, Cancel},
        {"start over the previous interval, Exit", Start, 3, "15 s", startOverlap, false, true, Cancel},
        {"end over the next interval, close box", End, 1, "35 s", endOverlap, false, false, Cancel},
        {"end over the next interval, Exit", End, 1, "35 s", endOverlap, true, true, Cancel},
        {"shorter cycle truncated, close box", Cycle, -1, "30 s", shorten, false, false, Truncate},
        {"end overlapping, Exit", End, 1, "35 s", endOverlap, false, true, Overlap},
    };
    // clang-format on
    const Sequence fourChanges = MakeSequence(0, 60000, {{10000, 20000, 30000, 40000}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        frame->SetSize(600, 700);
        ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(600, 700); }));
        const fs::path file = WriteSequence("closing.bvq", fourChanges);
        OpenFile(file);
        if (c.modified) frame->ClickTool(ToolId(MainTool::Repeat));
        if (c.interval >= 0) Select(0, c.interval);
        wxTextCtrl* field = c.field == Cycle ? frame->cycleText : c.field == Start ? frame->startText : frame->endText;
        const wxString shown = field->GetValue();
        TypeKeys(field, c.typed);

        const EventWatch closeRequest(wxEVT_CLOSE_WINDOW, frame);
        auto close = [&] {
            if (c.viaExit)
                frame->ChooseMenuItem(frame->exitItem);
            else
                PressCloseBox(frame);
            EXPECT_TRUE(PumpUntilHandled(closeRequest)) << "the window never handled the close request";
        };
        if (c.answer != Cancel) {
            // The time is applied, which modifies the sequence: the save
            // question follows, and No ends the program.
            wxTEST_DIALOG(close(), wxExpectModal<SequencerQueryDialog>(c.answer, c.query), ExpectSavePrompt(wxID_NO));
            ASSERT_TRUE(FrameGone());
            EXPECT_EQ(ReadBytes(file), WriteSequenceText(fourChanges));
            continue;
        }
        wxTEST_DIALOG(close(), wxExpectModal<SequencerQueryDialog>(c.answer, c.query));
        const DialogWatch dialogs;
        ASSERT_TRUE(PumpPastQueued());
        EXPECT_EQ(dialogs.Came(), 0) << "nothing more is asked";
        ASSERT_FALSE(frame->IsBeingDeleted());
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(field->GetValue(), shown);
        EXPECT_EQ(frame->IsModified(), c.modified);
        Sequence expected = fourChanges;
        expected.repeat = !c.modified;
        EXPECT_EQ(frame->CurrentSequence(), expected);
        EXPECT_EQ(ReadBytes(file), WriteSequenceText(fourChanges));
    }
}

TEST_F(DocumentTest, FailedSaveWhenClosingKeepsTheWindowOpen) {
    const fs::path folderAsTarget = folder / "archive.bvq";
    fs::create_directory(folderAsTarget);
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::New)), wxExpectModal<SequencerNewDialog>(0, "30 s"));
    const EventWatch closeRequest(wxEVT_CLOSE_WINDOW, frame);
    wxTEST_DIALOG(
        {
            PressCloseBox(frame);
            EXPECT_TRUE(PumpUntilHandled(closeRequest));
        },
        ExpectSavePrompt(wxID_YES), ExpectFileDialog::Save(folderAsTarget), ExpectSaveError());
    ASSERT_TRUE(PumpPastQueued());
    EXPECT_FALSE(frame->IsBeingDeleted());
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(frame->GetFileName(), ToWxPath(folderAsTarget));
}

// Tool bar tools take no focus: no focus loss checks the typed cycle before
// Save acts on the sequence.
TEST_F(DocumentTest, SaveSettlesATypedCycleFirst) {
    const fs::path file = WriteSequence("sample.bvq", sample);
    OpenFile(file);
    frame->cycleText->SetFocus();
    ASSERT_TRUE(FocusIn(frame->cycleText));

    // Left for editing: nothing is written.
    frame->cycleText->ChangeValue("one hour");
    const std::string original = ReadBytes(file);
    wxTEST_DIALOG(
        {
            frame->ClickTool(ToolId(MainTool::Repeat));
            frame->ClickTool(ToolId(MainTool::Save));
        },
        wxExpectModal<SequencerQueryDialog>(Edit, kInvalidCycleQuery));
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(frame->cycleText->GetValue(), "one hour");

    frame->cycleText->ChangeValue("2 min");
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Save)),
                  wxExpectModal<SequencerQueryDialog>(Append, kLengthenCycleQuery));
    EXPECT_FALSE(frame->IsModified());
    EXPECT_NE(ReadBytes(file).find("cycle=\"120000\""), std::string::npos);
    // The focus leaves the field later: nothing more to ask.
    const EventWatch focusLoss(wxEVT_KILL_FOCUS, frame->cycleText);
    frame->programButton->SetFocus();
    ASSERT_TRUE(PumpUntilHandled(focusLoss)) << "the field never lost the focus";
    EXPECT_FALSE(frame->FieldCheckPending());
}

// The name reaches the file system as UTF-8 also under the plain C locale.
TEST_F(DocumentTest, FileNamesBeyondAsciiOpenAndSave) {
    const std::string previousLocale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const fs::path file = folder / fs::path(u8"Zeitplan für Tor 2.bvq");
    Open(sample);
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(file));
    EXPECT_EQ(ReadBytes(file), WriteSequenceText(sample));
    frame->Document().Close();
    OpenFile(file);
    EXPECT_EQ(frame->CurrentSequence(), sample);
    EXPECT_EQ(frame->GetFileName(), wxString::FromUTF8("Zeitplan für Tor 2.bvq").Prepend(ToWxPath(folder) + "/"));
    std::setlocale(LC_ALL, previousLocale.c_str());
}

TEST_F(DocumentTest, AboutShowsTheProgramAndChangesNothing) {
    Open(sample);
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->aboutItem), wxExpectModal<AboutDlg>());
    EXPECT_FALSE(frame->IsModified());
}

}  // namespace

}  // namespace brivon
