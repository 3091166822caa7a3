/*
 * Sets the X screen saver to start after the given seconds for the object's lifetime, then
 * restores the saved settings and resets the saver; On asks the screen saver extension whether it
 * is active.
 */
#include "ScreenSaverState.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace brivon {

XScreenSaver::XScreenSaver(int seconds) : display(XOpenDisplay(nullptr)) {
    if (!display) return;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    XSetScreenSaver(display, seconds, 0, DontPreferBlanking, AllowExposures);
    // Syncs so the server applies the new timeout before the test starts timing.
    XSync(display, False);
}

XScreenSaver::~XScreenSaver() {
    if (!display) return;
    XSetScreenSaver(display, timeout, interval, blanking, exposures);
    XForceScreenSaver(display, ScreenSaverReset);
    XCloseDisplay(display);
}

bool XScreenSaver::On() const {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
    const bool on = info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

void XScreenSaver::Reset() {
    XForceScreenSaver(display, ScreenSaverReset);
    XSync(display, False);
}

}  // namespace brivon
