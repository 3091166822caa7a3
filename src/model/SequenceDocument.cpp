/*
 * Holds the open sequence with its selection, edit mode, file path and counters. Each edit goes
 * through Edited, which raises revision and then announces, so being modified is just revision
 * differing from savedRevision. New, Open and Close reset savedRevision and raise generation
 * instead. Typed times are first judged by the Check*Edit rules, then the EditPrompts answers
 * decide whether the sequence changes; the Read* methods judge the same text without asking or
 * changing anything.
 */
#include "SequenceDocument.h"

#include <utility>

#include "DeviceTable.h"

namespace brivon {

// Every change to the sequence comes through here, so one edit after MarkSaved is enough for
// IsModified to turn true.
void SequenceDocument::Edited() {
    ++revision;
    Announce();
}

void SequenceDocument::Announce() const {
    if (changed) changed();
}

void SequenceDocument::SetDeviceIndex(int index) {
    // Ignored while open, so the device of an open sequence cannot change under its outputs.
    if (!open) sequence.deviceIndex = index;
}

void SequenceDocument::New(int deviceIndex, const TimeValue& cycle) {
    // An index the device table lacks returns before anything is reset, leaving any open sequence,
    // path and selection as they were, with no announcement.
    if (!FindDevice(deviceIndex)) return;
    sequence = Sequence::ForDevice(deviceIndex, cycle);
    ++generation;
    open = true;
    path.clear();
    mode = EditMode::Select;
    selection.reset();
    // A new sequence has no file yet: it starts modified.
    savedRevision = revision;
    // Edited raises revision one past savedRevision: with both at 7 beforehand, revision becomes 8
    // against 7.
    Edited();
}

void SequenceDocument::Open(Sequence opened, std::string openedPath) {
    sequence = std::move(opened);
    ++generation;
    open = true;
    path = std::move(openedPath);
    mode = EditMode::Select;
    selection.reset();
    // Revision still moves so windows that drew the old sequence redraw; Announce instead of
    // Edited keeps savedRevision equal to it, so the file opens unmodified.
    ++revision;
    savedRevision = revision;
    Announce();
}

void SequenceDocument::Close() {
    // The device index survives the reset so the next New offers it first.
    const int device = sequence.deviceIndex;
    sequence = Sequence{};
    sequence.deviceIndex = device;
    ++generation;
    open = false;
    path.clear();
    mode = EditMode::Select;
    selection.reset();
    // Revision is not raised here; generation alone tells windows the sequence is gone.
    savedRevision = revision;
    Announce();
}

void SequenceDocument::MarkSaved() {
    savedRevision = revision;
    Announce();
}

void SequenceDocument::MarkModified() {
    if (open) Edited();
}

void SequenceDocument::SetMode(EditMode newMode) {
    if (!open) return;
    mode = newMode;
    selection.reset();
    Announce();
}

int SequenceDocument::SelectedIntervalOf(std::size_t output) const {
    return selection && selection->output == output ? selection->interval : -1;
}

void SequenceDocument::Select(std::size_t output, int interval) {
    // Counted before the check, so even a repeated or refused selection makes the Start and End
    // fields reload.
    ++selections;
    if (HasOutput(output) && sequence.outputs[output].HasInterval(interval))
        selection = Selection{output, interval};
    else
        selection.reset();
    Announce();
}

void SequenceDocument::SelectAt(std::size_t output, const TimeValue& t) {
    // Returns before Select, so neither the selection, the selections count nor the listener is
    // touched.
    if (!HasOutput(output) || sequence.outputs[output].Changes().empty()) return;
    Select(output, sequence.outputs[output].IntervalAt(t));
}

TimeValue SequenceDocument::SelectionStart() const {
    return selection ? sequence.outputs[selection->output].IntervalStart(selection->interval) : TimeValue(0);
}

TimeValue SequenceDocument::SelectionEnd() const {
    return selection ? sequence.outputs[selection->output].IntervalEnd(selection->interval) : TimeValue(0);
}

AddOutcome SequenceDocument::AddChangeAt(std::size_t output, const TimeValue& t) {
    if (!HasOutput(output)) return AddOutcome::Refused;
    // With a cycle of 1000 ms, times 0 and 1000 and above are refused and 999 is added; a refusal
    // keeps the mode and selection.
    if (t.ms == 0 || t.ms >= sequence.cycle.ms) return AddOutcome::Refused;
    sequence.outputs[output].AddChange(t);
    // One change per click: the rows go back to selecting.
    mode = EditMode::Select;
    selection.reset();
    Edited();
    return AddOutcome::Added;
}

void SequenceDocument::SetInitialState(std::size_t output, bool on) {
    if (!HasOutput(output)) return;
    sequence.outputs[output].SetInitialState(on);
    Edited();
}

void SequenceDocument::ToggleInitialState(std::size_t output) {
    if (HasOutput(output)) SetInitialState(output, !sequence.outputs[output].InitialState());
}

bool SequenceDocument::DeleteSelectedChange() {
    if (!selection) return false;
    sequence.outputs[selection->output].DeleteChangeOf(selection->interval);
    // The selection is dropped before Edited, so the announcement already shows none.
    selection.reset();
    Edited();
    return true;
}

void SequenceDocument::SetRepeat(bool repeat) {
    if (!open) return;
    sequence.repeat = repeat;
    Edited();
}

void SequenceDocument::SetCycle(const TimeValue& t, bool scale) {
    if (!open) return;
    sequence.cycle = t;
    // Each output gets the same cycle and the same scale choice, so every list follows
    // sequence.cycle.
    for (ChangeList& output : sequence.outputs) output.SetCycleTime(t, scale);
    selection.reset();
    Edited();
}

bool SequenceDocument::MoveSelectionStart(const TimeValue& t, EditPrompts& prompts) {
    if (!selection) return false;
    ChangeList& list = sequence.outputs[selection->output];
    // The question is asked only when t reaches over the previous interval; answering to restore
    // returns false with nothing changed and no announcement.
    if (list.StartCoversPrevious(selection->interval, t) &&
        OverlapAction(prompts.Ask(EditQuestion::StartOverlap)) == QueryAction::RestoreText)
        return false;
    // The returned interval index replaces the selected one.
    selection->interval = list.MoveIntervalStart(selection->interval, t);
    Edited();
    return true;
}

bool SequenceDocument::MoveSelectionEnd(const TimeValue& t, EditPrompts& prompts) {
    if (!selection) return false;
    ChangeList& list = sequence.outputs[selection->output];
    if (list.EndCoversNext(selection->interval, t) &&
        OverlapAction(prompts.Ask(EditQuestion::EndOverlap)) == QueryAction::RestoreText)
        return false;
    selection->interval = list.MoveIntervalEnd(selection->interval, t);
    Edited();
    return true;
}

FieldOutcome SequenceDocument::EditCycle(std::string_view typed, EditPrompts& prompts) {
    if (!open) return FieldOutcome::Unchanged;
    // CheckCycleEdit weighs the text against the current cycle: invalid, the same, shorter or
    // longer.
    const auto check = CheckCycleEdit(typed, sequence.cycle);
    switch (check.kind) {
        case CycleEdit::Unchanged:
            // Also when written differently: the text stays as typed.
            return FieldOutcome::Unchanged;
        case CycleEdit::Invalid:
            // Edit keeps the text and leaves the focus where the user put it.
            return InvalidTimeAction(prompts.Ask(EditQuestion::InvalidCycle)) == QueryAction::RestoreText
                       ? FieldOutcome::Restored
                       : FieldOutcome::Kept;
        case CycleEdit::Shorten:
        case CycleEdit::Lengthen: {
            const EditQuestion question =
                check.kind == CycleEdit::Shorten ? EditQuestion::ShortenCycle : EditQuestion::LengthenCycle;
            const QueryAction action = CycleChangeAction(prompts.Ask(question));
            if (action == QueryAction::RestoreText) return FieldOutcome::CancelledFocused;
            // Any answer other than restoring applies; only ApplyScaled scales the change times.
            SetCycle(check.time, action == QueryAction::ApplyScaled);
            return FieldOutcome::Applied;
        }
    }
    return FieldOutcome::Unchanged;
}

namespace {

// The answers that the start and the end field share: invalid text is put
// to the user (Restore shows the current time again, Edit keeps the text in
// the focused field), a time out of range is refused with an error.
std::optional<FieldOutcome> AnswerIntervalEdit(IntervalEdit kind, EditPrompts& prompts, EditQuestion invalid,
                                               EditProblem outOfRange) {
    // Only Move gives nullopt, which tells the caller to go on and move the bound.
    switch (kind) {
        case IntervalEdit::Unchanged: return FieldOutcome::Unchanged;
        case IntervalEdit::Invalid:
            return InvalidTimeAction(prompts.Ask(invalid)) == QueryAction::RestoreText ? FieldOutcome::Restored
                                                                                       : FieldOutcome::KeptFocused;
        // Out of range is only reported, with no choice offered, and the field shows the old time
        // again.
        case IntervalEdit::OutOfRange: prompts.Tell(outOfRange); return FieldOutcome::RestoredFocused;
        case IntervalEdit::Move: break;
    }
    return std::nullopt;
}

}  // namespace

FieldOutcome SequenceDocument::EditStart(std::string_view typed, EditPrompts& prompts) {
    // A bound that cannot move, such as the start of the first interval at 0, leaves its field as
    // typed.
    if (!StartMovable()) return FieldOutcome::Unchanged;
    const auto check = CheckStartEdit(typed, SelectionStart(), SelectionEnd());
    if (const auto answered =
            AnswerIntervalEdit(check.kind, prompts, EditQuestion::InvalidStart, EditProblem::StartOutOfRange))
        return *answered;
    // False here means the overlap question was answered with restoring.
    return MoveSelectionStart(check.time, prompts) ? FieldOutcome::Applied : FieldOutcome::Cancelled;
}

FieldOutcome SequenceDocument::EditEnd(std::string_view typed, EditPrompts& prompts) {
    if (!EndMovable()) return FieldOutcome::Unchanged;
    // The end check also takes the cycle, the limit an end can reach.
    const auto check = CheckEndEdit(typed, SelectionStart(), SelectionEnd(), sequence.cycle);
    if (const auto answered =
            AnswerIntervalEdit(check.kind, prompts, EditQuestion::InvalidEnd, EditProblem::EndOutOfRange))
        return *answered;
    return MoveSelectionEnd(check.time, prompts) ? FieldOutcome::Applied : FieldOutcome::Cancelled;
}

namespace {

// Maps a check to what the field's text means: a cycle that would shorten or lengthen counts as
// Differs.
TypedTime Reading(CycleEdit kind) {
    switch (kind) {
        case CycleEdit::Unchanged: return TypedTime::Agrees;
        case CycleEdit::Invalid: return TypedTime::NotATime;
        case CycleEdit::Shorten:
        case CycleEdit::Lengthen: break;
    }
    return TypedTime::Differs;
}

// OutOfRange counts as Differs as well: settling it puts an error to the user.
TypedTime Reading(IntervalEdit kind) {
    switch (kind) {
        case IntervalEdit::Unchanged: return TypedTime::Agrees;
        case IntervalEdit::Invalid: return TypedTime::NotATime;
        case IntervalEdit::OutOfRange:
        case IntervalEdit::Move: break;
    }
    return TypedTime::Differs;
}

}  // namespace

TypedTime SequenceDocument::ReadCycle(std::string_view typed) const {
    // With no sequence open there is nothing to compare against, so the text always agrees.
    if (!open) return TypedTime::Agrees;
    return Reading(CheckCycleEdit(typed, sequence.cycle).kind);
}

TypedTime SequenceDocument::ReadStart(std::string_view typed) const {
    if (!StartMovable()) return TypedTime::Agrees;
    return Reading(CheckStartEdit(typed, SelectionStart(), SelectionEnd()).kind);
}

TypedTime SequenceDocument::ReadEnd(std::string_view typed) const {
    if (!EndMovable()) return TypedTime::Agrees;
    return Reading(CheckEndEdit(typed, SelectionStart(), SelectionEnd(), sequence.cycle).kind);
}

}  // namespace brivon
