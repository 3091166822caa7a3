#include "DocumentCommands.h"

#include <filesystem>
#include <system_error>

#include "DeviceTable.h"
#include "SequenceFile.h"

namespace brivon {

namespace {

// Paths reach the file system as their UTF-8 bytes, whatever the C locale
// says, so that a name such as "Zeitplan für Tor 2.bvq" opens and saves also
// where the locale is plain ASCII.
std::filesystem::path FileSystemPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Whether the two names lead to one file (also through a link, or written
// differently); false when either does not exist.
bool SameFile(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return false;
    std::error_code failure;
    return std::filesystem::equivalent(FileSystemPath(first), FileSystemPath(second), failure);
}

}  // namespace

DocumentCommands::DocumentCommands(SequenceDocument& shownDocument, DocumentPrompts& userPrompts)
    : document(shownDocument), prompts(userPrompts) {}

void DocumentCommands::New() {
    if (!prompts.SettlePendingEdits() || !CloseSequence()) return;
    const auto choice = prompts.ChooseNewSequence(document.DeviceIndex());
    if (choice) document.New(choice->deviceIndex, choice->cycle);
}

void DocumentCommands::Open() {
    if (!prompts.SettlePendingEdits() || !CloseSequence()) return;
    const auto path = prompts.ChooseFileToOpen();
    if (!path) return;
    // A file that cannot be read leaves nothing behind: the window stays
    // without a sequence.
    if (const Outcome<void> loaded = LoadSequenceFile(*path); !loaded.ok)
        prompts.ShowError(CommandError::Open, loaded.failure);
}

void DocumentCommands::Save() {
    if (!document.IsOpen() || !prompts.SettlePendingEdits()) return;
    if (SaveSequence(false, false) == SaveResult::Done) document.MarkSaved();
}

void DocumentCommands::SaveAs() {
    if (!document.IsOpen() || !prompts.SettlePendingEdits()) return;
    if (SaveSequence(false, true) == SaveResult::Done) document.MarkSaved();
}

bool DocumentCommands::CloseWindow() {
    // Text that is no time is no part of the sequence: the save question
    // alone decides what becomes of the sequence. Cancel in a question about
    // a typed time calls the close off, as Cancel in the save question does.
    if (!prompts.SettleBeforeClosing()) return false;
    return !document.IsModified() || SaveSequence(true, false) == SaveResult::Done;
}

void DocumentCommands::Program() {
    if (!prompts.SettlePendingEdits()) return;
    // Compiled once: the bytes checked are the bytes sent.
    const brivon::Program program = document.Compile();
    if (!ProgramFits(program.size(), document.DeviceIndex())) {
        prompts.ShowError(
            CommandError::ProgramTooLong,
            Failure::Because("a program of " + std::to_string(program.size()) +
                             " bytes does not fit the memory of device " + DeviceModelText(document.DeviceIndex())));
        return;
    }
    prompts.RunProgrammer(program);
}

SaveResult DocumentCommands::SaveSequence(bool askFirst, bool chooseFile) {
    if (askFirst) {
        const SaveAnswer answer = prompts.AskToSave();
        if (answer == SaveAnswer::No) return SaveResult::Done;
        if (answer != SaveAnswer::Yes) return SaveResult::Cancelled;
    }
    if (chooseFile || document.Path().empty()) {
        const auto path = prompts.ChooseFileToSave();
        if (!path || !MayWrite(*path)) return SaveResult::Cancelled;
        // The chosen file is the sequence's file from now on, also when the
        // write fails: Save then tries it again rather than quietly writing
        // the file the user chose not to overwrite.
        document.SetPath(*path);
    }
    const Outcome<void> written = SaveSequenceFile(document.Path());
    if (written.ok) return SaveResult::Done;
    prompts.ShowError(CommandError::Save, written.failure);
    return SaveResult::Failed;
}

Outcome<void> DocumentCommands::SaveSequenceFile(const std::string& path) {
    return brivon::SaveSequenceFile(FileSystemPath(path), document.GetSequence());
}

Outcome<void> DocumentCommands::LoadSequenceFile(const std::string& path) {
    // Regular files only: opening a pipe that nothing writes to would block
    // the window for good.
    ReadResult read = ReadSequenceFile(FileSystemPath(path), SourceKind::RegularFile);
    if (!read.ok) return read.failure;
    document.Open(std::move(read.value), path);
    return {};
}

bool DocumentCommands::CloseSequence() {
    if (!document.IsOpen()) return true;
    if (document.IsModified() && SaveSequence(true, false) != SaveResult::Done) return false;
    document.Close();
    return true;
}

// The file dialog itself does not ask: the extension may be added after it
// closed. Writing over the sequence's own file needs no question.
bool DocumentCommands::MayWrite(const std::string& path) {
    std::error_code failure;
    const bool exists = std::filesystem::is_regular_file(FileSystemPath(path), failure);
    if (!exists || SameFile(path, document.Path())) return true;
    return prompts.ConfirmReplace(path);
}

}  // namespace brivon
