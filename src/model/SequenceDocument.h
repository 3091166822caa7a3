#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ChangeList.h"
#include "EditRules.h"
#include "Program.h"
#include "Sequence.h"
#include "TimeValue.h"

namespace brivon {

// What a left click on a row does.
enum class EditMode : int { Select = 0, Add = 1 };

// The interval the user chose, on one output.
struct Selection {
    std::size_t output = 0;
    int interval = 0;

    friend bool operator==(const Selection&, const Selection&) = default;
};

// The questions and errors an edit of a time may put to the user.
enum class EditQuestion {
    InvalidCycle,
    ShortenCycle,
    LengthenCycle,
    InvalidStart,
    InvalidEnd,
    StartOverlap,
    EndOverlap
};
enum class EditProblem { StartOutOfRange, EndOutOfRange };

// How an edit reaches the user: the window shows dialogs, tests answer from
// a script.
class EditPrompts {
public:
    virtual QueryResult Ask(EditQuestion question) = 0;
    virtual void Tell(EditProblem problem) = 0;

protected:
    ~EditPrompts() = default;
};

// What a time field does with its text once a typed time was settled.
enum class FieldOutcome {
    Unchanged,        // the text means the time the document holds: it stays as typed
    Applied,          // the document took the typed time
    Restored,         // the field shows the document's time again
    RestoredFocused,  // the same, and the field takes the focus
    KeptFocused,      // the text stays for the user to correct, in the focused field
    Kept,             // the text stays, the focus stays where the user put it
    // The user cancelled the edit in a question: the field shows the
    // document's time again, and a close that asked is called off too.
    Cancelled,
    CancelledFocused,  // the same, and the field takes the focus
};

// What a click in add mode did.
enum class AddOutcome { Added, Refused };

// What the text in a time field means against the document.
enum class TypedTime {
    Agrees,    // the time the document holds, however written; nothing is pending
    Differs,   // another time: settling applies it or puts it to the user
    NotATime,  // settling asks whether to restore the field or edit the text further
};

// The open sequence and everything the user does to it: the selection, the
// edit mode, the file it belongs to and whether it differs from that file.
// Every rule of editing lives here; windows show the document and forward
// the user's actions. Each change of what the document shows is announced
// once, through the listener, after it is complete.
class SequenceDocument {
public:
    using Listener = std::function<void()>;
    void SetListener(Listener listener) { changed = std::move(listener); }

    bool IsOpen() const { return open; }
    // The device of the open sequence, or while none is open the one the
    // new-sequence dialog offers first (the last one used).
    int DeviceIndex() const { return sequence.deviceIndex; }
    // Only while no sequence is open.
    void SetDeviceIndex(int index);
    const TimeValue& Cycle() const { return sequence.cycle; }
    bool Repeats() const { return sequence.repeat; }
    std::size_t OutputCount() const { return open ? sequence.outputs.size() : 0; }
    const ChangeList& Output(std::size_t output) const { return sequence.outputs.at(output); }
    // The document as a file holds it.
    const Sequence& GetSequence() const { return sequence; }

    // A new sequence of the device's outputs, all OFF, repeating: modified,
    // as it has no file yet. A device outside the table changes nothing.
    void New(int deviceIndex, const TimeValue& cycle);
    // Opens sequence, not modified, with path as its file.
    void Open(Sequence opened, std::string path);
    // No sequence any more; the device stays for the next New.
    void Close();

    // The file the sequence is saved to; empty before the first save.
    const std::string& Path() const { return path; }
    void SetPath(std::string newPath) { path = std::move(newPath); }
    bool IsModified() const { return open && revision != savedRevision; }
    // Grows with every edit: what shows the sequence is up to date while it
    // has seen the same revision.
    std::uint64_t Revision() const { return revision; }
    // Grows with every New, Open and Close: a window shows another sequence
    // when it changes.
    std::uint64_t Generation() const { return generation; }
    // The sequence as it is now is what its file holds.
    void MarkSaved();
    // The sequence differs from its file, without an edit.
    void MarkModified();

    EditMode Mode() const { return mode; }
    // Clears the selection: a mode starts without one.
    void SetMode(EditMode newMode);

    const std::optional<Selection>& GetSelection() const { return selection; }
    // The selected interval of output, or -1.
    int SelectedIntervalOf(std::size_t output) const;
    // Selects interval of output; an interval the output does not have
    // clears the selection.
    void Select(std::size_t output, int interval);
    // Grows with every selection made: the Start and End fields then show
    // the selected interval's bounds afresh, whatever was typed into them.
    std::uint64_t Selections() const { return selections; }
    // A click in select mode at time t of output: selects the interval
    // there. On an output without changes there is nothing to select, and
    // the selection stays as it is.
    void SelectAt(std::size_t output, const TimeValue& t);
    // The selected interval's bounds; 0 without a selection.
    TimeValue SelectionStart() const;
    TimeValue SelectionEnd() const;
    // The first interval always starts at 0 and the last ends with the cycle.
    bool StartMovable() const { return selection && SelectionStart().ms != 0; }
    bool EndMovable() const { return selection && SelectionEnd().ms != sequence.cycle.ms; }

    // A click in add mode at time t of output: adds a change there and
    // returns to select mode. A change at 0 or at the cycle end is refused
    // and changes nothing.
    AddOutcome AddChangeAt(std::size_t output, const TimeValue& t);
    void SetInitialState(std::size_t output, bool on);
    void ToggleInitialState(std::size_t output);
    // Removes the change that ends the selected interval (for the last
    // interval, the one that starts it); false without a selection.
    bool DeleteSelectedChange();
    void SetRepeat(bool repeat);
    // The cycle length of every output, truncating/appending or scaling the
    // change times; the selection is cleared.
    void SetCycle(const TimeValue& t, bool scale);
    // Move the selected interval's start or end to t, asking first when t
    // runs over the neighbouring interval; false when nothing moved.
    bool MoveSelectionStart(const TimeValue& t, EditPrompts& prompts);
    bool MoveSelectionEnd(const TimeValue& t, EditPrompts& prompts);

    // A time typed into the cycle, start or end field, settled under the
    // edit rules: applied, or put to the user.
    FieldOutcome EditCycle(std::string_view typed, EditPrompts& prompts);
    FieldOutcome EditStart(std::string_view typed, EditPrompts& prompts);
    FieldOutcome EditEnd(std::string_view typed, EditPrompts& prompts);
    // What typed means in the cycle, start or end field (the field of a
    // bound that cannot move always agrees).
    TypedTime ReadCycle(std::string_view typed) const;
    TypedTime ReadStart(std::string_view typed) const;
    TypedTime ReadEnd(std::string_view typed) const;

    Program Compile() const { return CompileProgram(sequence); }

private:
    // The sequence changed: a new revision, then the announcement.
    void Edited();
    void Announce() const;
    bool HasOutput(std::size_t output) const { return open && output < sequence.outputs.size(); }

    Sequence sequence;
    bool open = false;
    std::string path;
    std::uint64_t revision = 0;
    std::uint64_t savedRevision = 0;
    std::uint64_t generation = 0;
    std::uint64_t selections = 0;
    EditMode mode = EditMode::Select;
    std::optional<Selection> selection;
    Listener changed;
};

}  // namespace brivon
