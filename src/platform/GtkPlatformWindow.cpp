/*
 * Implements the GTK side of the window helpers. A configure-event handler that returns TRUE
 * swallows a top-level's configure notices until its first map, when a map handler disconnects
 * both itself and the dropper. On X11, a display-wide GDK event filter watches for the X server's
 * DestroyNotify of the top-level's own X window. It hides and unrealizes the widget inside an X
 * error trap, then runs the caller's callback. The watch's memory and the filter are tied to the
 * widget's "destroy" handler and go away together. IgnoringWindowErrors wraps any requests in the
 * same kind of error trap.
 */
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <wx/window.h>

#include "PlatformWindow.h"

namespace brivon {

namespace {

// Returning true keeps GTK's own handler from seeing the notice.
gboolean DropConfigureNotice(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

// Disconnects itself along with the dropper, so only the first map ends the dropping and later
// maps run neither handler.
void StopDroppingConfigureNotices(GtkWidget* window, gpointer) {
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&DropConfigureNotice), nullptr);
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&StopDroppingConfigureNotices), nullptr);
}

#ifdef GDK_WINDOWING_X11
// Allocated in OnDestroyedElsewhere and freed only by ForgetDestroyWatch, which also removes the
// filter that points at it.
struct DestroyWatch {
    GtkWidget* widget;
    std::function<void()> onDestroyed;
};

// Added for all windows, so it sees every X event; anything but the destroy of this widget's own
// live X window passes on untouched.
GdkFilterReturn BeforeDestroyNotice(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* watch = static_cast<DestroyWatch*>(data);
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type != DestroyNotify) return GDK_FILTER_CONTINUE;
    GdkWindow* window = gtk_widget_get_window(watch->widget);
    if (!window || !GDK_IS_X11_WINDOW(window) || gdk_window_is_destroyed(window) ||
        event->xdestroywindow.window != GDK_WINDOW_XID(window))
        return GDK_FILTER_CONTINUE;
    GdkDisplay* display = gdk_window_get_display(window);
    // The hide and unrealize send requests for an X window that no longer exists; the trap
    // discards the errors they raise.
    gdk_x11_display_error_trap_push(display);
    // Hidden first: a modal window lets go of its grab, which would
    // otherwise keep the events of the program's other windows.
    gtk_widget_hide(watch->widget);
    gtk_widget_unrealize(watch->widget);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (watch->onDestroyed) watch->onDestroyed();
    // GDK has forgotten the window: the notice tells it nothing.
    return GDK_FILTER_REMOVE;
}

// The destroy notify of the "destroy" handler's closure: the filter is removed before the watch is
// deleted, so the filter never reads freed memory.
void ForgetDestroyWatch(gpointer data, GClosure*) {
    gdk_window_remove_filter(nullptr, &BeforeDestroyNotice, data);
    delete static_cast<DestroyWatch*>(data);
}

// Does nothing; it exists so that a closure carrying the watch and its destroy notify can hang on
// the widget.
void IgnoreDestroy(GtkWidget*, gpointer) {}
#endif

}  // namespace

void OnDestroyedElsewhere(wxWindow& topLevel, std::function<void()> onDestroyed) {
#ifdef GDK_WINDOWING_X11
    auto* widget = static_cast<GtkWidget*>(topLevel.GetHandle());
    if (!widget || !GTK_IS_WIDGET(widget)) return;
    auto* watch = new DestroyWatch{widget, std::move(onDestroyed)};
    // A null window makes the filter see events before GDK handles them for any window.
    gdk_window_add_filter(nullptr, &BeforeDestroyNotice, watch);
    // The watch goes with the widget.
    g_signal_connect_data(widget, "destroy", G_CALLBACK(&IgnoreDestroy), watch, &ForgetDestroyWatch,
                          static_cast<GConnectFlags>(0));
#else
    static_cast<void>(topLevel);
    static_cast<void>(onDestroyed);
#endif
}

void IgnoringWindowErrors(const std::function<void()>& requests) {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        // Errors from requests are dropped instead of reaching GDK's default handler.
        gdk_x11_display_error_trap_push(display);
        requests();
        gdk_x11_display_error_trap_pop_ignored(display);
        return;
    }
#endif
    requests();
}

void DropConfigureNoticesUntilMapped(wxWindow& topLevel) {
    auto* widget = static_cast<GtkWidget*>(topLevel.GetHandle());
    if (!widget || !GTK_IS_WIDGET(widget)) return;
    // Handlers connected this way run before the default handler, and TRUE stops the emission
    // there.
    g_signal_connect(widget, "configure-event", G_CALLBACK(&DropConfigureNotice), nullptr);
    g_signal_connect(widget, "map", G_CALLBACK(&StopDroppingConfigureNotices), nullptr);
}

}  // namespace brivon
