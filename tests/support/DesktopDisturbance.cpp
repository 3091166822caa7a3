/*
 * Acts on the X display through its own connection, opened in the constructor. Each method does
 * nothing when that connection failed. Every change is followed by Sync, so the server has carried
 * it out before the method returns. The destructor removes the popup and resets a screen saver
 * this object forced on, then closes the connection.
 */
#include "DesktopDisturbance.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>

DesktopDisturbance::DesktopDisturbance() : display(XOpenDisplay(nullptr)) {}

DesktopDisturbance::~DesktopDisturbance() {
    if (!display) return;
    HidePopup();
    if (saverForced) ForceScreenSaver(false);
    XCloseDisplay(display);
}

// XSync with discard False waits until the server has processed every request sent so far.
void DesktopDisturbance::Sync() { XSync(display, False); }

unsigned long DesktopDisturbance::WindowTitled(const std::string& title) {
    if (!display) return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are searched, in the server's stacking order from the
    // bottom.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    // With several windows of the same title, the lowest in stacking order is returned.
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        // Windows without a name are skipped.
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

void DesktopDisturbance::ForceScreenSaver(bool on) {
    if (!display) return;
    XForceScreenSaver(display, on ? ScreenSaverActive : ScreenSaverReset);
    // Remembered so that the destructor resets the saver only when it was left on from here.
    saverForced = on;
    Sync();
}

bool DesktopDisturbance::ScreenSaverIsOn() {
    if (!display) return false;
    int eventBase = 0;
    int errorBase = 0;
    // Without the screen saver extension, the saver is reported off.
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return false;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return false;
    const bool on = XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) && info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

void DesktopDisturbance::Unmap(unsigned long window) {
    if (!display) return;
    XUnmapWindow(display, window);
    Sync();
}

void DesktopDisturbance::Map(unsigned long window) {
    if (!display) return;
    XMapWindow(display, window);
    Sync();
}

void DesktopDisturbance::Move(unsigned long window, const wxPoint& to) {
    if (!display) return;
    XMoveWindow(display, window, to.x, to.y);
    Sync();
}

void DesktopDisturbance::ShowPopup(const wxRect& area) {
    if (!display) return;
    // Only one popup exists at a time; an earlier one is destroyed first.
    HidePopup();
    XSetWindowAttributes attributes{};
    // With override_redirect, no window manager moves or decorates the window, so it lies exactly
    // over area.
    attributes.override_redirect = True;
    attributes.background_pixel = 0x808080;
    const int screen = DefaultScreen(display);
    popup = XCreateWindow(display, RootWindow(display, screen), area.x, area.y, static_cast<unsigned>(area.width),
                          static_cast<unsigned>(area.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &attributes);
    // XMapRaised puts the popup above every sibling when it is mapped.
    XMapRaised(display, popup);
    Sync();
}

void DesktopDisturbance::HidePopup() {
    if (!display || popup == 0) return;
    XDestroyWindow(display, popup);
    popup = 0;
    Sync();
}
