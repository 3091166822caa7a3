#include "TimeField.h"

#include <algorithm>
#include <utility>

#include <wx/recguard.h>

#include "FieldWidth.h"

namespace brivon {

TimeField::TimeField(wxWindow* parent, Settle settleTyped, Read readTyped)
    // The fields report Enter only with wxTE_PROCESS_ENTER on GTK.
    : wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER),
      settle(std::move(settleTyped)),
      read(std::move(readTyped)) {
    FitFieldToText(*this, WidestTimeText(*this));
}

void TimeField::ShowTime(const TimeValue& time, bool editable) {
    if (IsEnabled() != editable) Enable(editable);
    if (showsTime && time.ms == shown.ms && time.text == shown.text) return;
    Write(time);
}

void TimeField::ShowNothing() {
    showsTime = false;
    ChangeValue("");
    Disable();
}

void TimeField::Write(const TimeValue& time) {
    shown = time;
    showsTime = true;
    ChangeValue(wxString::FromUTF8(time.text));
}

bool TimeField::SettleTyped() {
    switch (settle(Typed())) {
        case FieldOutcome::Unchanged:
        case FieldOutcome::Applied:
        case FieldOutcome::Kept: return true;
        case FieldOutcome::Restored: Write(shown); return true;
        case FieldOutcome::RestoredFocused:
            Write(shown);
            SetFocus();
            return true;
        case FieldOutcome::KeptFocused: SetFocus(); return true;
        case FieldOutcome::Cancelled: Write(shown); return false;
        case FieldOutcome::CancelledFocused:
            Write(shown);
            SetFocus();
            return false;
    }
    return true;
}

TimeFieldSettler::TimeFieldSettler(wxEvtHandler& checksOwner, std::array<TimeField*, kFieldCount> timeFields)
    : owner(checksOwner), fields(timeFields), clickInProgress([this] { owner.CallAfter([this] { RunPending(); }); }) {}

// A modal dialog shown while GTK delivers a focus loss swallows the click
// that moved the focus, or makes GTK complain. So the focus loss completes
// first and the field is checked right after it, once the click is over. By
// then the control that took the focus may have acted already: every
// command that uses the document settles the fields itself before it acts.
void TimeFieldSettler::FocusLost(const TimeField& field) {
    const auto at = std::find(fields.begin(), fields.end(), &field);
    if (at == fields.end()) return;
    const auto index = static_cast<std::size_t>(at - fields.begin());
    // The focus also leaves a field when a check puts up its dialog: that is
    // no new edit. And one focus loss is checked once.
    if (checkDepth != 0 || pending[index]) return;
    pending[index] = true;
    owner.CallAfter([this] { RunPending(); });
}

void TimeFieldSettler::RunPending() {
    // Another check's dialog is up: it runs the rest when it is done.
    if (checkDepth != 0) return;
    if (MouseReleaseWait::ButtonDown()) {
        clickInProgress.Arm();
        return;
    }
    for (std::size_t field = 0; field < kFieldCount; ++field) {
        // A command may have settled the field in the meantime.
        if (!pending[field]) continue;
        pending[field] = false;
        // The focus came back: the window was only left for a moment, as
        // when a dialog closes and GTK activates the window again, and the
        // user did not leave the field.
        if (wxWindow::FindFocus() == fields[field]) continue;
        Check(field);
    }
}

bool TimeFieldSettler::Check(std::size_t field) {
    wxRecursionGuard guard(checkDepth);
    if (guard.IsInside()) return true;
    return fields[field]->SettleTyped();
}

// Tool bar tools take no focus, so no focus loss ever checks a field before
// them; a clicked button acts before the check its focus loss queued. Either
// way the device or the file would get the old time while the field shows
// the new one.
bool TimeFieldSettler::SettleAll() {
    for (std::size_t field = 0; field < kFieldCount; ++field) {
        // Settled here: the check queued by the focus loss must not ask again.
        pending[field] = false;
        if (fields[field]->Reading() != TypedTime::Agrees) Check(field);
    }
    return std::all_of(fields.begin(), fields.end(),
                       [](const TimeField* field) { return field->Reading() == TypedTime::Agrees; });
}

bool TimeFieldSettler::SettleTimes() {
    for (std::size_t field = 0; field < kFieldCount; ++field) {
        if (fields[field]->Reading() != TypedTime::Differs) continue;
        pending[field] = false;
        // No further question follows a Cancel.
        if (!Check(field)) return false;
    }
    return true;
}

void TimeFieldSettler::DropPendingChecks() { pending.fill(false); }

bool TimeFieldSettler::AnyPending() const {
    return std::any_of(pending.begin(), pending.end(), [](bool waiting) { return waiting; });
}

}  // namespace brivon
