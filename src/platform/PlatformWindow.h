#pragma once

class wxWindow;

namespace brivon {

// Before its first show, wx realises a top-level window 2 pixels wide and
// asks the window manager for the size of its borders. Openbox answers with
// a configure notice for that hidden 2 pixel window; GTK takes it for the
// window's size and, on show, lays the tool bar out in 2 pixels, printing a
// Gtk-CRITICAL and a Gtk-WARNING on every start. A notice for a window GTK
// has not yet mapped tells it nothing it needs (it asks for its real size
// when it maps the window), so such notices are dropped until then; wx's
// own handler still sees them. Does nothing where the toolkit is not GTK.
void DropConfigureNoticesUntilMapped(wxWindow& topLevel);

}  // namespace brivon
