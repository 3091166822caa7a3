#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include <wx/textctrl.h>

#include "MouseReleaseWait.h"
#include "SequenceDocument.h"
#include "TimeValue.h"

namespace brivon {

// A text field for one time of the document (the cycle, or the start or end
// of the selected interval). It owns the time it shows: showing the same
// time again leaves what the user typed alone, so a refresh of the window
// never wipes a pending edit; a field shown another interval forgets it
// first. What typed text means is the document's business: the field hands
// it over and carries out the outcome.
class TimeField : public wxTextCtrl {
public:
    // Settles typed text under the document's rules.
    using Settle = std::function<FieldOutcome(std::string_view typed)>;
    // What typed text means against the document.
    using Read = std::function<TypedTime(std::string_view typed)>;

    TimeField(wxWindow* parent, Settle settle, Read read);

    // Shows time, editable or not; rewrites the text only when the time
    // differs from the one shown (also in how it is written).
    void ShowTime(const TimeValue& time, bool editable);
    // Empty and disabled: no time to show.
    void ShowNothing();
    // The next ShowTime writes its time whatever the field showed: the
    // window shows another sequence.
    void Forget() { showsTime = false; }

    std::string Typed() const { return GetValue().utf8_string(); }
    TypedTime Reading() const { return read(Typed()); }
    // Puts the typed time to the document and shows the outcome: the time
    // again, the focus in the field, or the text left for the user. False
    // when the user cancelled the edit in a question.
    bool SettleTyped();

private:
    void Write(const TimeValue& time);

    Settle settle;
    Read read;
    TimeValue shown;
    bool showsTime = false;
};

// Settles what the user typed into the window's time fields: right after a
// field loses the focus (once the click that moved it is over, as a dialog
// that appears in the middle of a click takes that click), and at once
// before any command uses the document.
class TimeFieldSettler {
public:
    static constexpr std::size_t kFieldCount = 3;

    // fields in the order they are settled; owner runs the deferred checks.
    TimeFieldSettler(wxEvtHandler& owner, std::array<TimeField*, kFieldCount> fields);

    // field lost the focus: its check runs once the focus loss is done.
    void FocusLost(const TimeField& field);
    // Settles every field now; false when a field keeps text that differs
    // from the document (the user chose to edit it further), and the
    // command that asked must stop.
    bool SettleAll();
    // Settles every field that holds another time now, as SettleAll does;
    // text that is no time stays in its field, unasked. False when the user
    // cancelled a question about a typed time; the fields after it are then
    // left as they are.
    bool SettleTimes();
    // Forgets the checks that focus losses queued: the window is closing
    // and asks nothing more about its fields.
    void DropPendingChecks();
    // A field lost the focus and its check has not run yet.
    bool AnyPending() const;

private:
    void RunPending();
    // False when the user cancelled the edit in a question.
    bool Check(std::size_t field);

    wxEvtHandler& owner;
    std::array<TimeField*, kFieldCount> fields;
    std::array<bool, kFieldCount> pending{};
    // Non-zero while a check, and possibly its dialog, is on the screen.
    int checkDepth = 0;
    MouseReleaseWait clickInProgress;
};

}  // namespace brivon
