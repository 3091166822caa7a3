// The document commands without a window: what New, Open, Save, Save as,
// closing and Program ask, in which order, and what reaches the files.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceTable.h"
#include "DocumentCommands.h"
#include "FileBytes.h"
#include "SequenceFile.h"
#include "TempFolder.h"

namespace brivon {
namespace {

namespace fs = std::filesystem;

// The user's side of the commands, played from a script: each prompt takes
// the next answer, which must be of its kind; every prompt is recorded in
// order. A prompt beyond the script, or of another kind, fails the test.
class ScriptedDocumentPrompts final : public DocumentPrompts {
public:
    struct Cancel {};
    using Answer = std::variant<SaveAnswer, NewSequenceChoice, std::string, bool, Cancel>;

    bool SettlePendingEdits() override {
        seen.push_back("settle");
        return settles;
    }
    bool SettleBeforeClosing() override {
        seen.push_back("settle before closing");
        return settlesBeforeClosing;
    }
    SaveAnswer AskToSave() override {
        seen.push_back("ask to save");
        return Next<SaveAnswer>(SaveAnswer::Cancel);
    }
    std::optional<NewSequenceChoice> ChooseNewSequence(int offeredDevice) override {
        seen.push_back("new sequence, offering " + std::to_string(offeredDevice));
        return Chosen<NewSequenceChoice>();
    }
    std::optional<std::string> ChooseFileToOpen() override {
        seen.push_back("file to open");
        return Chosen<std::string>();
    }
    std::optional<std::string> ChooseFileToSave() override {
        seen.push_back("file to save");
        return Chosen<std::string>();
    }
    bool ConfirmReplace(const std::string& path) override {
        seen.push_back("replace " + fs::path(path).filename().string());
        return Next<bool>(false);
    }
    void ShowError(CommandError error, const Failure& why) override {
        static const char* const names[] = {"save error", "open error", "program error"};
        seen.push_back(names[static_cast<int>(error)]);
        reasons.push_back(why.Message());
    }
    void RunProgrammer(const Program& program) override {
        seen.push_back("programmer");
        programmed = program;
    }

    std::deque<Answer> script;
    bool settles = true;
    // false: the user cancels a question about a typed time.
    bool settlesBeforeClosing = true;
    std::vector<std::string> seen;
    std::vector<std::string> reasons;  // why each error was shown
    Program programmed;

private:
    template <typename Kind>
    Kind Next(Kind fallback) {
        if (script.empty() || !std::holds_alternative<Kind>(script.front())) {
            ADD_FAILURE() << "no scripted answer for \"" << seen.back() << "\"";
            return fallback;
        }
        Kind answer = std::get<Kind>(script.front());
        script.pop_front();
        return answer;
    }
    // A choice, or nothing where the script cancels.
    template <typename Kind>
    std::optional<Kind> Chosen() {
        if (!script.empty() && std::holds_alternative<Cancel>(script.front())) {
            script.pop_front();
            return std::nullopt;
        }
        return Next<Kind>(Kind{});
    }
};

using Script = std::deque<ScriptedDocumentPrompts::Answer>;
using Seen = std::vector<std::string>;
constexpr ScriptedDocumentPrompts::Cancel kCancel{};

class DocumentCommandsTest : public ::testing::Test {
protected:
    // The sequence the tests edit: device 1, a minute, two outputs with changes.
    static Sequence Sample() {
        Sequence sequence = Sequence::ForDevice(1, TimeValue(60000));
        sequence.outputs[0].AddChange(TimeValue(10000));
        sequence.outputs[0].AddChange(TimeValue(20000));
        sequence.outputs[1].AddChange(TimeValue(20000));
        sequence.outputs[1].SetInitialState(true);
        return sequence;
    }

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    // Opens the sample as if read from a file of that name.
    void OpenSample(const std::string& name = "") { document.Open(Sample(), name.empty() ? "" : PathOf(name)); }

    void Modify() { document.SetRepeat(!document.Repeats()); }

    TempFolder folder;
    SequenceDocument document;
    ScriptedDocumentPrompts prompts;
    DocumentCommands commands{document, prompts};
};

// Whether the window may close, by the state of the sequence and the
// user's answers.
TEST_F(DocumentCommandsTest, ClosingAsksOnlyForAModifiedSequence) {
    struct Case {
        const char* what;
        bool open, modified, hasFile;
        Script script;
        Seen seen;
        bool closes;
        bool written;
    };
    // clang-format off
    const Case cases[] = {
        {"no sequence", false, false, false, {}, {"settle before closing"}, true, false},
        {"not modified", true, false, true, {}, {"settle before closing"}, true, false},
        {"Cancel", true, true, true, {SaveAnswer::Cancel}, {"settle before closing", "ask to save"}, false, false},
        {"No", true, true, true, {SaveAnswer::No}, {"settle before closing", "ask to save"}, true, false},
        {"Yes, to its own file", true, true, true, {SaveAnswer::Yes}, {"settle before closing", "ask to save"}, true, true},
        {"Yes, no file yet, dialog cancelled", true, true, false, {SaveAnswer::Yes, kCancel},
         {"settle before closing", "ask to save", "file to save"}, false, false},
        {"Yes, no file yet, a file chosen", true, true, false, {SaveAnswer::Yes, std::string("closing.bvq")},
         {"settle before closing", "ask to save", "file to save"}, true, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder files;
        document.Close();
        if (c.open) document.Open(Sample(), c.hasFile ? (files / "closing.bvq").string() : "");
        if (c.modified) Modify();
        prompts = {};
        for (ScriptedDocumentPrompts::Answer answer : c.script) {
            if (auto* name = std::get_if<std::string>(&answer)) *name = (files / *name).string();
            prompts.script.push_back(answer);
        }
        EXPECT_EQ(commands.CloseWindow(), c.closes);
        EXPECT_EQ(prompts.seen, c.seen);
        EXPECT_TRUE(prompts.script.empty()) << "answers left over";
        EXPECT_EQ(fs::exists(files / "closing.bvq"), c.written);
        if (c.written) {
            EXPECT_EQ(ReadBytes(files / "closing.bvq"), WriteSequenceText(document.GetSequence()));
        }
    }
}

TEST_F(DocumentCommandsTest, NothingHappensWhileATypedTimeIsKeptForEditing) {
    OpenSample("kept.bvq");
    Modify();
    prompts.settles = false;
    commands.New();
    commands.Open();
    commands.Save();
    commands.SaveAs();
    commands.Program();
    EXPECT_EQ(prompts.seen, Seen(5, "settle"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(fs::exists(folder / "kept.bvq"));
}

// Text kept in a field for editing is no part of the sequence: closing goes
// on to the save question, and each answer does what it does without it.
TEST_F(DocumentCommandsTest, ClosingIsNeverHeldByAField) {
    struct Case {
        SaveAnswer answer;
        bool closes;
        bool written;
    };
    for (const Case& c : {Case{SaveAnswer::Yes, true, true}, Case{SaveAnswer::No, true, false},
                          Case{SaveAnswer::Cancel, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        OpenSample("kept.bvq");
        Modify();
        prompts = {};
        prompts.settles = false;
        prompts.script = {c.answer};
        EXPECT_EQ(commands.CloseWindow(), c.closes);
        EXPECT_EQ(prompts.seen, (Seen{"settle before closing", "ask to save"}));
        EXPECT_EQ(fs::exists(folder / "kept.bvq"), c.written);
        fs::remove(folder / "kept.bvq");
    }
}

// Cancel in a question about a typed time calls the close off before the
// save question, whether the sequence was modified or not.
TEST_F(DocumentCommandsTest, ACancelledTimeQuestionKeepsTheWindow) {
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "modified" : "not modified");
        OpenSample("typed.bvq");
        if (modified) Modify();
        prompts = {};
        prompts.settlesBeforeClosing = false;
        EXPECT_FALSE(commands.CloseWindow());
        EXPECT_EQ(prompts.seen, (Seen{"settle before closing"}));
        EXPECT_EQ(document.IsModified(), modified);
        EXPECT_FALSE(fs::exists(folder / "typed.bvq"));
    }
}

// New and Open close the sequence first, asking for a modified one; a
// cancel at any step keeps what is open.
TEST_F(DocumentCommandsTest, NewAndOpenCloseTheSequenceFirst) {
    const fs::path file = folder / "garden.bvq";
    const auto saved = SaveSequenceFile(file, Sample());
    ASSERT_TRUE(saved.ok) << saved.failure.Message();
    struct Case {
        const char* what;
        bool open;
        Script script;
        Seen seen;
        bool opened;  // the file's sequence, not modified
        bool fresh;   // a new sequence, modified
    };
    // clang-format off
    const Case cases[] = {
        {"New, cancelled in its dialog", false, {kCancel}, {"settle", "new sequence, offering 2"}, false, false},
        {"New on nothing", false, {NewSequenceChoice{0, TimeValue(30000)}}, {"settle", "new sequence, offering 2"},
         false, true},
        {"New after a modified sequence, Cancel", true, {SaveAnswer::Cancel}, {"settle", "ask to save"}, false, false},
        {"New after a modified sequence, No", true, {SaveAnswer::No, NewSequenceChoice{0, TimeValue(30000)}},
         {"settle", "ask to save", "new sequence, offering 1"}, false, true},
        {"Open, cancelled in its dialog", false, {kCancel}, {"settle", "file to open"}, false, false},
        {"Open a file", false, {file.string()}, {"settle", "file to open"}, true, false},
        {"Open after a modified sequence, No", true, {SaveAnswer::No, file.string()},
         {"settle", "ask to save", "file to open"}, true, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.Close();
        document.SetDeviceIndex(2);
        if (c.open) {
            OpenSample();
            Modify();
        }
        prompts = {};
        prompts.script = c.script;
        if (std::string(c.what).starts_with("New"))
            commands.New();
        else
            commands.Open();
        EXPECT_EQ(prompts.seen, c.seen);
        if (c.opened) {
            EXPECT_EQ(document.GetSequence(), Sample());
            EXPECT_EQ(document.Path(), file.string());
            EXPECT_FALSE(document.IsModified());
        } else if (c.fresh) {
            EXPECT_EQ(document.OutputCount(), 4u);
            EXPECT_EQ(document.Cycle().ms, 30000u);
            EXPECT_TRUE(document.IsModified());
            EXPECT_EQ(document.Path(), "");
        } else {
            EXPECT_EQ(document.IsOpen(), c.open) << "the sequence stays as it was";
            if (c.open) {
                EXPECT_TRUE(document.IsModified());
            }
        }
    }
}

// A file that cannot be read leaves no sequence and says so, with the
// reader's reason for the log.
TEST_F(DocumentCommandsTest, OpenRefusesWhatIsNoSequenceFile) {
    WriteBytes(folder / "broken.bvq", "not a sequence\r\n");
    fs::create_directory(folder / "folder.bvq");
    const std::pair<std::string, std::string> cases[] = {
        {"broken.bvq", "line 1: not a sequence file header"},
        {"missing.bvq", "cannot open file: No such file or directory"},
        {"folder.bvq", "cannot open file: not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        prompts = {};
        prompts.script = {PathOf(name)};
        commands.Open();
        EXPECT_EQ(prompts.seen, (Seen{"settle", "file to open", "open error"}));
        EXPECT_EQ(prompts.reasons, (Seen{reason}));
        EXPECT_FALSE(document.IsOpen());
        EXPECT_EQ(document.Path(), "");
    }
}

TEST_F(DocumentCommandsTest, SaveWritesTheKnownFileAndSaveAsAlwaysAsks) {
    OpenSample("garden.bvq");
    Modify();
    commands.Save();
    EXPECT_EQ(prompts.seen, (Seen{"settle"}));
    EXPECT_EQ(ReadBytes(folder / "garden.bvq"), WriteSequenceText(document.GetSequence()));
    EXPECT_FALSE(document.IsModified());

    prompts = {};
    prompts.script = {PathOf("copy.bvq")};
    commands.SaveAs();
    EXPECT_EQ(prompts.seen, (Seen{"settle", "file to save"}));
    EXPECT_EQ(ReadBytes(folder / "copy.bvq"), WriteSequenceText(document.GetSequence()));
    EXPECT_EQ(document.Path(), PathOf("copy.bvq"));

    prompts = {};
    prompts.script = {kCancel};
    Modify();
    commands.SaveAs();
    EXPECT_TRUE(document.IsModified()) << "a cancelled Save as saves nothing";
    EXPECT_EQ(document.Path(), PathOf("copy.bvq"));

    document.Close();
    prompts = {};
    commands.Save();
    commands.SaveAs();
    EXPECT_TRUE(prompts.seen.empty()) << "without a sequence there is nothing to save";
}

// Save as onto an existing file other than the sequence's own asks first;
// No writes nothing and keeps the document as it was.
TEST_F(DocumentCommandsTest, SaveAsAsksBeforeReplacingAnotherFile) {
    WriteBytes(folder / "other.bvq", "precious");
    struct Case {
        const char* what;
        const char* target;
        Script script;
        Seen seen;
        bool saved;
    };
    // clang-format off
    const Case cases[] = {
        {"another file, No", "other.bvq", {PathOf("other.bvq"), false},
         {"settle", "file to save", "replace other.bvq"}, false},
        {"another file, Yes", "other.bvq", {PathOf("other.bvq"), true},
         {"settle", "file to save", "replace other.bvq"}, true},
        {"its own file", "own.bvq", {PathOf("own.bvq")}, {"settle", "file to save"}, true},
        {"its own file written differently", "own.bvq", {(folder / "." / "own.bvq").string()},
         {"settle", "file to save"}, true},
        {"a new file", "new.bvq", {PathOf("new.bvq")}, {"settle", "file to save"}, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(folder / "other.bvq", "precious");
        WriteBytes(folder / "own.bvq", "old");
        fs::remove(folder / "new.bvq");
        OpenSample("own.bvq");
        Modify();
        prompts = {};
        prompts.script = c.script;
        commands.SaveAs();
        EXPECT_EQ(prompts.seen, c.seen);
        EXPECT_EQ(document.IsModified(), !c.saved);
        const std::string written = ReadBytes(folder / c.target);
        EXPECT_EQ(written == WriteSequenceText(document.GetSequence()), c.saved);
        if (!c.saved) {
            EXPECT_EQ(written, "precious");
            EXPECT_EQ(document.Path(), PathOf("own.bvq"));
        }
    }
}

// A failed save keeps the document modified and the old file whole; the
// chosen file stays the sequence's file, so Save tries it again rather than
// the file that was open before.
TEST_F(DocumentCommandsTest, AFailedSaveAsKeepsTheChosenFileForTheNextSave) {
    WriteBytes(folder / "before.bvq", "old");
    const fs::path folderAsTarget = folder / "archive.bvq";
    fs::create_directory(folderAsTarget);
    OpenSample("before.bvq");
    Modify();
    prompts.script = {folderAsTarget.string()};
    commands.SaveAs();
    EXPECT_EQ(prompts.seen, (Seen{"settle", "file to save", "save error"}));
    EXPECT_EQ(prompts.reasons, (Seen{"cannot replace file: Is a directory"}));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.Path(), folderAsTarget.string());

    prompts = {};
    commands.Save();
    EXPECT_EQ(prompts.seen, (Seen{"settle", "save error"}));
    EXPECT_EQ(ReadBytes(folder / "before.bvq"), "old");

    fs::remove(folderAsTarget);
    prompts = {};
    commands.Save();
    EXPECT_EQ(prompts.seen, (Seen{"settle"}));
    EXPECT_EQ(ReadBytes(folderAsTarget), WriteSequenceText(document.GetSequence()));
    EXPECT_FALSE(document.IsModified());
}

TEST_F(DocumentCommandsTest, AFailedSaveWhenClosingKeepsTheWindow) {
    document.New(0, TimeValue(30000));
    const fs::path folderAsTarget = folder / "archive.bvq";
    fs::create_directory(folderAsTarget);
    prompts.script = {SaveAnswer::Yes, folderAsTarget.string()};
    EXPECT_FALSE(commands.CloseWindow());
    EXPECT_EQ(prompts.seen, (Seen{"settle before closing", "ask to save", "file to save", "save error"}));
    EXPECT_TRUE(document.IsModified());
}

// Program sends the compiled bytes of a program that fits, and refuses one
// beyond the device memory.
TEST_F(DocumentCommandsTest, ProgramSendsWhatFitsAndRefusesTheRest) {
    OpenSample();
    commands.Program();
    EXPECT_EQ(prompts.seen, (Seen{"settle", "programmer"}));
    EXPECT_EQ(prompts.programmed, document.Compile());

    std::uint32_t second = 0;
    while (ProgramFits(document.Compile().size(), document.DeviceIndex()))
        document.AddChangeAt(2, TimeValue(++second * 1000));
    prompts = {};
    commands.Program();
    EXPECT_EQ(prompts.seen, (Seen{"settle", "program error"}));
    EXPECT_EQ(prompts.reasons,
              (Seen{"a program of " + std::to_string(document.Compile().size()) +
                    " bytes does not fit the memory of device " + DeviceModelText(document.DeviceIndex())}));
}

}  // namespace
}  // namespace brivon
