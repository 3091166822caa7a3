#include <string>

#include <wx/recguard.h>
#include <wx/textctrl.h>

#include "EditMessages.h"
#include "EditRules.h"
#include "MainFrame.h"
#include "SequencerOutput.h"

namespace {

using brivon::IntervalEdit;
using brivon::QueryAction;

// A field's text as the edit rules read it; characters beyond ASCII simply
// do not parse.
std::string FieldText(const wxTextCtrl& field) { return field.GetValue().utf8_string(); }

void ShowTime(wxTextCtrl& field, const brivon::TimeValue& time) { field.ChangeValue(wxString::FromUTF8(time.text)); }

// The answers that the start and the end field share: invalid text is put
// to the user (Restore shows the current time again, Edit keeps the text and
// the focus in the field), a time out of range is refused with an error box.
// Returns whether the typed time is to be moved to.
bool AnswerIntervalEdit(wxWindow* parent, IntervalEdit kind, wxTextCtrl& field, const brivon::TimeValue& current,
                        const brivon::EditQuery& invalidQuery, const brivon::EditError& rangeError) {
    switch (kind) {
        case IntervalEdit::Unchanged:
            return false;
        case IntervalEdit::Invalid:
            if (brivon::InvalidTimeAction(brivon::AskQuery(parent, invalidQuery)) == QueryAction::RestoreText)
                ShowTime(field, current);
            else
                field.SetFocus();
            return false;
        case IntervalEdit::OutOfRange:
            brivon::ShowEditError(parent, rangeError);
            ShowTime(field, current);
            field.SetFocus();
            return false;
        case IntervalEdit::Move:
            return true;
    }
    return false;
}

}  // namespace

// A modal dialog shown while GTK delivers a focus loss swallows the click
// that moved the focus, or makes GTK complain. So the focus loss completes
// first and the field is checked right after it, once the click is over: a
// dialog that appears while a button is still held down takes that button's
// click just the same. By then the control that took the focus may have
// acted already: every command that uses the sequence settles the fields
// itself before it acts (SettlePendingEdits).
void MainFrame::OnCycleKillFocus(wxFocusEvent& event) {
    event.Skip();
    QueueFieldCheck(CycleField);
}

void MainFrame::OnStartKillFocus(wxFocusEvent& event) {
    event.Skip();
    QueueFieldCheck(StartField);
}

void MainFrame::OnEndKillFocus(wxFocusEvent& event) {
    event.Skip();
    QueueFieldCheck(EndField);
}

void MainFrame::QueueFieldCheck(TimeField field) {
    // The focus also leaves a field when a check puts up its dialog: that is
    // no new edit. And one focus loss is checked once.
    if (fieldCheckDepth != 0 || fieldCheckPending[field]) return;
    fieldCheckPending[field] = true;
    CallAfter(&MainFrame::RunQueuedFieldChecks);
}

void MainFrame::RunQueuedFieldChecks() {
    // Another check's dialog is up: it runs the rest when it is done.
    if (fieldCheckDepth != 0) return;
    if (MouseReleaseWait::ButtonDown()) {
        clickInProgress.Arm();
        return;
    }
    for (const TimeField field : {CycleField, StartField, EndField}) {
        // A command may have settled the field in the meantime.
        if (!fieldCheckPending[field]) continue;
        fieldCheckPending[field] = false;
        CheckField(field);
    }
}

void MainFrame::CheckField(TimeField field) {
    wxRecursionGuard guard(fieldCheckDepth);
    if (guard.IsInside() || !sequenceOpen) return;
    switch (field) {
        case CycleField:
            CheckCycleField();
            break;
        case StartField:
            CheckStartField();
            break;
        case EndField:
            CheckEndField();
            break;
    }
}

void MainFrame::CheckCycleField() {
    const auto check = brivon::CheckCycleEdit(FieldText(*cycleText), cycleTime);
    switch (check.kind) {
        case brivon::CycleEdit::Unchanged:
            // Also when written differently: the text stays as typed.
            return;
        case brivon::CycleEdit::Invalid:
            // Edit keeps the text and leaves the focus where the user put it.
            if (brivon::InvalidTimeAction(brivon::AskQuery(this, brivon::kInvalidCycleQuery)) ==
                QueryAction::RestoreText)
                ShowTime(*cycleText, cycleTime);
            return;
        case brivon::CycleEdit::Shorten:
        case brivon::CycleEdit::Lengthen: {
            const brivon::EditQuery& query = check.kind == brivon::CycleEdit::Shorten ? brivon::kShortenCycleQuery
                                                                                      : brivon::kLengthenCycleQuery;
            const QueryAction action = brivon::CycleChangeAction(brivon::AskQuery(this, query));
            if (action == QueryAction::RestoreText) {
                ShowTime(*cycleText, cycleTime);
                cycleText->SetFocus();
            } else {
                ApplyCycleTime(check.time, action == QueryAction::ApplyScaled);
            }
            return;
        }
    }
}

void MainFrame::CheckStartField() {
    if (!startText->IsEnabled()) return;
    const auto check = brivon::CheckStartEdit(FieldText(*startText), startTime, endTime);
    if (AnswerIntervalEdit(this, check.kind, *startText, startTime, brivon::kInvalidStartQuery,
                           brivon::kStartTimeError))
        MoveStart(check.time);
}

void MainFrame::CheckEndField() {
    if (!endText->IsEnabled()) return;
    const auto check = brivon::CheckEndEdit(FieldText(*endText), startTime, endTime, cycleTime);
    if (AnswerIntervalEdit(this, check.kind, *endText, endTime, brivon::kInvalidEndQuery, brivon::kEndTimeError))
        MoveEnd(check.time);
}

void MainFrame::MoveStart(const brivon::TimeValue& t) {
    if (!selectedOutput) return;
    if (selectedOutput->SelectionStartCoversPrevious(t) &&
        brivon::OverlapAction(brivon::AskQuery(this, brivon::kStartOverlapQuery)) == QueryAction::RestoreText) {
        ShowTime(*startText, startTime);
        return;
    }
    selectedOutput->MoveSelectionStart(t);
    startTime = t;
    SetModified(true);
    UpdateMemoryUsage();
}

void MainFrame::MoveEnd(const brivon::TimeValue& t) {
    if (!selectedOutput) return;
    if (selectedOutput->SelectionEndCoversNext(t) &&
        brivon::OverlapAction(brivon::AskQuery(this, brivon::kEndOverlapQuery)) == QueryAction::RestoreText) {
        ShowTime(*endText, endTime);
        return;
    }
    selectedOutput->MoveSelectionEnd(t);
    endTime = t;
    SetModified(true);
    UpdateMemoryUsage();
}

bool MainFrame::FieldAgrees(TimeField field) const {
    switch (field) {
        case CycleField:
            return brivon::CheckCycleEdit(FieldText(*cycleText), cycleTime).kind == brivon::CycleEdit::Unchanged;
        case StartField:
            return !startText->IsEnabled() ||
                   brivon::CheckStartEdit(FieldText(*startText), startTime, endTime).kind == IntervalEdit::Unchanged;
        case EndField:
            return !endText->IsEnabled() ||
                   brivon::CheckEndEdit(FieldText(*endText), startTime, endTime, cycleTime).kind ==
                       IntervalEdit::Unchanged;
    }
    return true;
}

// Tool bar tools take no focus, so no focus loss ever checks a field before
// them; a clicked button acts before the check its focus loss queued. Either
// way the device or the file would get the old time while the field shows
// the new one, so commands settle the fields first.
bool MainFrame::SettlePendingEdits() {
    if (!sequenceOpen) return true;
    for (const TimeField field : {CycleField, StartField, EndField}) {
        // Settled here: the check queued by the focus loss must not ask again.
        fieldCheckPending[field] = false;
        if (!FieldAgrees(field)) CheckField(field);
    }
    // A field that still differs holds text the user chose to edit further
    // (Edit): the command stops rather than use the old time.
    for (const TimeField field : {CycleField, StartField, EndField})
        if (!FieldAgrees(field)) return false;
    return true;
}

void MainFrame::OnRowLeftDown(wxMouseEvent& event) {
    // The row selects or adds on the settled sequence; while a field keeps
    // text for editing, the click does nothing.
    if (SettlePendingEdits()) event.Skip();
}
