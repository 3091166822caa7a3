#pragma once

#include <functional>

#include <wx/eventfilter.h>

namespace brivon {

// Calls back once the mouse button that is down comes up, for work that must
// not start in the middle of a click: a modal dialog that appears between
// the press and the release of a button swallows the button's click.
class MouseReleaseWait : public wxEventFilter {
public:
    explicit MouseReleaseWait(std::function<void()> released);
    ~MouseReleaseWait() override;
    MouseReleaseWait(const MouseReleaseWait&) = delete;
    MouseReleaseWait& operator=(const MouseReleaseWait&) = delete;

    // Whether a mouse button is down right now.
    static bool ButtonDown();
    // Calls back at the next release of a mouse button in this program.
    void Arm() { armed = true; }

    int FilterEvent(wxEvent& event) override;

private:
    std::function<void()> released;
    bool armed = false;
};

}  // namespace brivon
