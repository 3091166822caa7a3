/*
 * Registers itself as a global event filter for its lifetime, so it sees every event the program
 * dispatches, and calls back once at the first button release after Arm, passing every event on
 * unchanged.
 */
#include "MouseReleaseWait.h"

#include <utility>

#include <wx/event.h>
#include <wx/mousestate.h>
#include <wx/utils.h>

namespace brivon {

MouseReleaseWait::MouseReleaseWait(std::function<void()> onReleased) : released(std::move(onReleased)) {
    wxEvtHandler::AddFilter(this);
}

MouseReleaseWait::~MouseReleaseWait() { wxEvtHandler::RemoveFilter(this); }

bool MouseReleaseWait::ButtonDown() { return wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY); }

int MouseReleaseWait::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (armed && (type == wxEVT_LEFT_UP || type == wxEVT_MIDDLE_UP || type == wxEVT_RIGHT_UP)) {
        // Cleared before the callback, so one release calls back once and the callback may arm it
        // again.
        armed = false;
        released();
    }
    return Event_Skip;
}

}  // namespace brivon
