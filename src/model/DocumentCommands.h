#pragma once

#include <optional>
#include <string>

#include "Outcome.h"
#include "Program.h"
#include "SequenceDocument.h"
#include "TimeValue.h"

namespace brivon {

// Results of the save flow.
enum class SaveResult : int {
    Failed = 0,     // the file could not be written
    Done = 1,       // written, or the user chose not to save
    Cancelled = 2,  // the user cancelled the prompt or the file dialog
};

enum class SaveAnswer { Yes, No, Cancel };

// What the user chose in the new-sequence dialog.
struct NewSequenceChoice {
    int deviceIndex = 0;
    TimeValue cycle;
};

// The errors the commands report, each with its message box.
enum class CommandError { Save, Open, ProgramTooLong };

// How the document commands reach the user and the rest of the window: the
// window's dialogs, or a script in tests. Paths are UTF-8.
class DocumentPrompts {
public:
    // Takes what is typed in the time fields into the document before a
    // command uses it; false when a field keeps text the user chose to edit
    // further, and the command must stop.
    virtual bool SettlePendingEdits() = 0;
    // Before the window closes: a typed time is taken into the document as
    // before a command, while text that is no time is left behind unasked.
    // False when the user cancelled a question about a typed time: the
    // window stays.
    virtual bool SettleBeforeClosing() = 0;
    virtual SaveAnswer AskToSave() = 0;
    // The new-sequence dialog, offering offeredDevice first; nothing when cancelled.
    virtual std::optional<NewSequenceChoice> ChooseNewSequence(int offeredDevice) = 0;
    virtual std::optional<std::string> ChooseFileToOpen() = 0;
    // The file to save to, as the user means it (a plain name typed with the
    // sequence filter gets its extension); nothing when cancelled.
    virtual std::optional<std::string> ChooseFileToSave() = 0;
    // Whether to replace the existing file at path.
    virtual bool ConfirmReplace(const std::string& path) = 0;
    // Shows the error's own message, whatever the failure; why it failed is
    // for the program's log, so that a report can say what went wrong.
    virtual void ShowError(CommandError error, const Failure& why) = 0;
    // Sends program to the device; returns once the user is done with it.
    virtual void RunProgrammer(const Program& program) = 0;

protected:
    ~DocumentPrompts() = default;
};

// New, Open, Save, Save as, closing and Program: what each asks, in which
// order, and what it does to the document and its file.
class DocumentCommands {
public:
    DocumentCommands(SequenceDocument& document, DocumentPrompts& prompts);

    void New();
    void Open();
    // Without a sequence there is nothing to write: a file without outputs
    // would be refused when opened.
    void Save();
    void SaveAs();
    // Closing the window: true when it may close, after the user's word on a
    // typed time and on a modified sequence, and a save that worked. What a
    // time field keeps for editing never holds the window.
    bool CloseWindow();
    void Program();

private:
    // Offers to save (askFirst), asks for a file (chooseFile, or when the
    // sequence has none yet) and writes it; a failed write is reported.
    SaveResult SaveSequence(bool askFirst, bool chooseFile);
    // Writes the sequence to path, keeping the old file on any failure.
    Outcome<void> SaveSequenceFile(const std::string& path);
    // Opens the sequence of the regular file at path; a file that cannot be
    // read changes nothing.
    Outcome<void> LoadSequenceFile(const std::string& path);
    // Offers to save a modified sequence and closes it; false, with the
    // sequence still open, when the user cancelled or the save failed.
    bool CloseSequence();
    // Asks before a save replaces an existing file other than the sequence's own.
    bool MayWrite(const std::string& path);

    SequenceDocument& document;
    DocumentPrompts& prompts;
};

}  // namespace brivon
