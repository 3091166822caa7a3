#include "DesktopHolds.h"

#ifdef BRIVON_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

namespace brivon {

#ifdef BRIVON_HAVE_XSS

namespace {

// The MIT-SCREEN-SAVER extension's suspension (version 1.1): the server
// neither starts its saver nor powers the display down while a client holds
// it, and forgets the hold when that client's connection closes.
class X11SaverSuspend final : public DesktopHold {
public:
    explicit X11SaverSuspend(Display* connection) : display(connection) {}

    bool Take() override {
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
            !XScreenSaverQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 1))
            return false;
        Suspend(True);
        // A saver already on would hide the panel: off, as a key press
        // would turn it.
        XForceScreenSaver(display, ScreenSaverReset);
        XFlush(display);
        return true;
    }
    void Release() override { Suspend(False); }

private:
    void Suspend(Bool suspend) {
        XScreenSaverSuspend(display, suspend);
        XFlush(display);
    }

    Display* display;
};

}  // namespace

std::unique_ptr<DesktopHold> MakeX11SaverSuspend(void* display) {
    if (!display) return nullptr;
    return std::make_unique<X11SaverSuspend>(static_cast<Display*>(display));
}

#else

std::unique_ptr<DesktopHold> MakeX11SaverSuspend(void*) { return nullptr; }

#endif

}  // namespace brivon
