#pragma once

#include <functional>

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

// Another program (a window manager's "kill", xdotool's windowclose) may
// destroy a top-level window's X window while the program still uses it.
// GDK would learn of it only when it reads the notice, after the fact: it
// warns, drops the frame clock that GTK's widgets still hold (GTK then
// warns of each), and the toolkit's later requests for the window fail. So
// the window is hidden and unrealized the moment the notice arrives, with the X
// server's errors for the window already gone ignored, and onDestroyed
// runs then: the window must not be shown again. Does nothing where the
// toolkit is not GTK on X11.
void OnDestroyedElsewhere(wxWindow& topLevel, std::function<void()> onDestroyed);

// Runs requests that name the program's windows with the display server's
// errors ignored: another program may have destroyed one a moment ago, and
// GDK ends the program on an X error it was not told to expect. Where the
// toolkit is not GTK on X11, runs them plainly.
void IgnoringWindowErrors(const std::function<void()>& requests);

}  // namespace brivon
