/*
 * Blocks in XSync until the X server has handled every request sent so far, when wx runs on X11;
 * otherwise returns false.
 */
#include "PlatformDisplay.h"

#ifdef BRIVON_HAVE_X11
#include <X11/Xlib.h>

#include <wx/utils.h>
#endif

namespace brivon {

bool SyncDisplay() {
#ifdef BRIVON_HAVE_X11
    const wxDisplayInfo display = wxGetDisplayInfo();
    if (display.type == wxDisplayX11 && display.dpy) {
        XSync(static_cast<Display*>(display.dpy), False);
        return true;
    }
#endif
    return false;
}

}  // namespace brivon
