#include <gtk/gtk.h>

#include <wx/window.h>

#include "WindowSight.h"

#ifdef BRIVON_HAVE_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#ifdef BRIVON_HAVE_XSS
#include <X11/extensions/scrnsaver.h>
#endif
#ifdef BRIVON_HAVE_DPMS
#include <X11/extensions/dpms.h>
#endif
#endif

namespace brivon {

namespace {

#ifdef BRIVON_HAVE_X11
// The X server's screen saver is on, or its display powered down.
bool X11ScreenDark(Display* display) {
#ifdef BRIVON_HAVE_XSS
    int eventBase = 0;
    int errorBase = 0;
    if (XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info) {
            const bool on =
                XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) && info->state == ScreenSaverOn;
            XFree(info);
            if (on) return true;
        }
    }
#endif
#ifdef BRIVON_HAVE_DPMS
    int dpmsEvent = 0;
    int dpmsError = 0;
    if (DPMSQueryExtension(display, &dpmsEvent, &dpmsError) && DPMSCapable(display)) {
        CARD16 level = DPMSModeOn;
        BOOL enabled = False;
        if (DPMSInfo(display, &level, &enabled) && enabled && level != DPMSModeOn) return true;
    }
#endif
    static_cast<void>(display);
    return false;
}

// The windows on the screen stacked above window's frame (the child of the
// root that holds it): only these can cover it.
std::vector<ScreenRect> X11WindowsAbove(Display* display, Window window) {
    std::vector<ScreenRect> above;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window frame = window;
    for (;;) {
        if (!XQueryTree(display, frame, &root, &parent, &children, &count)) return above;
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        frame = parent;
    }
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return above;
    // Bottom to top.
    bool found = false;
    for (unsigned i = 0; i < count; ++i) {
        if (!found) {
            found = children[i] == frame;
            continue;
        }
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) continue;
        const int border = attributes.border_width;
        above.push_back({attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border});
    }
    if (children) XFree(children);
    return above;
}
#endif

// GTK 3's top-level window: mapped and iconified states and moves from the
// widget, visibility from the X server's notices (which a compositing
// manager does not send: there every window counts as unobscured), the
// screen saver and the windows stacked above from the X server.
class GtkWindowSight final : public WindowSight {
public:
    explicit GtkWindowSight(GtkWidget* topLevel) : widget(topLevel) {
        g_object_ref(widget);
        gtk_widget_add_events(widget, GDK_VISIBILITY_NOTIFY_MASK | GDK_STRUCTURE_MASK);
        g_signal_connect(widget, "visibility-notify-event", G_CALLBACK(&OnVisibility), this);
        g_signal_connect(widget, "unmap-event", G_CALLBACK(&OnUnmap), this);
        g_signal_connect(widget, "window-state-event", G_CALLBACK(&OnWindowState), this);
        // Moved or resized: a look at once finds the panel off the screen.
        g_signal_connect(widget, "configure-event", G_CALLBACK(&OnConfigure), this);
    }
    ~GtkWindowSight() override {
        // By data: a widget destroyed already has dropped its handlers.
        g_signal_handlers_disconnect_by_data(widget, this);
        g_object_unref(widget);
    }
    GtkWindowSight(const GtkWindowSight&) = delete;
    GtkWindowSight& operator=(const GtkWindowSight&) = delete;

    void Look(PanelSight& sight) override {
        GdkWindow* window = gtk_widget_get_window(widget);
        const bool iconified = window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED) != 0;
        sight.windowHidden = hiddenSinceLook || !window || !gtk_widget_get_mapped(widget) || iconified;
        sight.fullyObscured = visibility == GDK_VISIBILITY_FULLY_OBSCURED || fullyObscuredSinceLook;
        const bool obscured = visibility != GDK_VISIBILITY_UNOBSCURED || obscuredSinceLook;
        hiddenSinceLook = false;
        fullyObscuredSinceLook = false;
        obscuredSinceLook = false;
#ifdef BRIVON_HAVE_X11
        if (!window || !GDK_IS_X11_WINDOW(window) || gdk_window_is_destroyed(window)) return;
        Display* display = GDK_WINDOW_XDISPLAY(window);
        sight.screenDark = X11ScreenDark(display);
        // Only a window the X server reports obscured can have others over
        // it; the stack is read at that look.
        if (obscured) sight.windowsAbove = X11WindowsAbove(display, GDK_WINDOW_XID(window));
#else
        static_cast<void>(obscured);
#endif
    }

    void OnChange(std::function<void()> callback) override { changed = std::move(callback); }

private:
    void Changed() {
        if (changed) changed();
    }

    static gboolean OnVisibility(GtkWidget*, GdkEventVisibility* event, gpointer self) {
        auto* sight = static_cast<GtkWindowSight*>(self);
        sight->visibility = event->state;
        if (event->state != GDK_VISIBILITY_UNOBSCURED) sight->obscuredSinceLook = true;
        if (event->state == GDK_VISIBILITY_FULLY_OBSCURED) sight->fullyObscuredSinceLook = true;
        sight->Changed();
        return FALSE;
    }
    static gboolean OnConfigure(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GtkWindowSight*>(self)->Changed();
        return FALSE;
    }
    static gboolean OnUnmap(GtkWidget*, GdkEvent*, gpointer self) {
        auto* sight = static_cast<GtkWindowSight*>(self);
        sight->hiddenSinceLook = true;
        sight->Changed();
        return FALSE;
    }
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
        auto* sight = static_cast<GtkWindowSight*>(self);
        if ((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) == 0) return FALSE;
        sight->hiddenSinceLook = true;
        sight->Changed();
        return FALSE;
    }

    GtkWidget* widget;
    GdkVisibilityState visibility = GDK_VISIBILITY_UNOBSCURED;
    bool hiddenSinceLook = false;
    bool obscuredSinceLook = false;
    bool fullyObscuredSinceLook = false;
    std::function<void()> changed;
};

}  // namespace

std::unique_ptr<WindowSight> MakeWindowSight(wxWindow& topLevel) {
    auto* widget = static_cast<GtkWidget*>(topLevel.GetHandle());
    if (!widget || !GTK_IS_WIDGET(widget)) return nullptr;
    return std::make_unique<GtkWindowSight>(widget);
}

}  // namespace brivon
