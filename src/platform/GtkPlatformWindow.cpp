#include <gtk/gtk.h>

#include <wx/window.h>

#include "PlatformWindow.h"

namespace brivon {

namespace {

// Returning true keeps GTK's own handler from seeing the notice.
gboolean DropConfigureNotice(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

void StopDroppingConfigureNotices(GtkWidget* window, gpointer) {
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&DropConfigureNotice), nullptr);
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&StopDroppingConfigureNotices), nullptr);
}

}  // namespace

void DropConfigureNoticesUntilMapped(wxWindow& topLevel) {
    auto* widget = static_cast<GtkWidget*>(topLevel.GetHandle());
    if (!widget || !GTK_IS_WIDGET(widget)) return;
    g_signal_connect(widget, "configure-event", G_CALLBACK(&DropConfigureNotice), nullptr);
    g_signal_connect(widget, "map", G_CALLBACK(&StopDroppingConfigureNotices), nullptr);
}

}  // namespace brivon
