#pragma once

#include <string>

#include <wx/gdicmn.h>

struct _XDisplay;

// Another program on the same X display doing what can hide a window from
// the user: it turns the screen saver on, unmaps and moves top-level windows
// and maps a window over them that no window manager handles (as
// notification popups are). Through a connection of its own, as such a
// program would; undoes what it did when it goes.
class DesktopDisturbance {
public:
    // Connects to the display named by DISPLAY.
    DesktopDisturbance();
    ~DesktopDisturbance();
    DesktopDisturbance(const DesktopDisturbance&) = delete;
    DesktopDisturbance& operator=(const DesktopDisturbance&) = delete;

    bool Connected() const { return display != nullptr; }

    // The window titled title that is a child of the root (without a window
    // manager, the top-level window itself); 0 when there is none.
    unsigned long WindowTitled(const std::string& title);

    // Turns the X server's screen saver on, or back off as input would.
    void ForceScreenSaver(bool on);
    // Whether the X server reports its screen saver on.
    bool ScreenSaverIsOn();

    void Unmap(unsigned long window);
    void Map(unsigned long window);
    void Move(unsigned long window, const wxPoint& to);

    // Maps an override-redirect window at area (in screen pixels) on top of
    // every other, or removes it.
    void ShowPopup(const wxRect& area);
    void HidePopup();

private:
    void Sync();

    _XDisplay* display = nullptr;
    unsigned long popup = 0;
    bool saverForced = false;
};
