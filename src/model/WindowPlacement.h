#pragma once

#include <span>

namespace brivon {

// A rectangle on the desktop, in pixels.
struct ScreenRect {
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// One display: all of it, and the part that windows may use (without panels).
struct DisplayArea {
    ScreenRect geometry;
    ScreenRect workArea;
};

// The main window's smallest size, at which it first opens. The tool draws
// its pictures at this size unless told otherwise.
inline constexpr int kSmallestWindowWidth = 400;
inline constexpr int kSmallestWindowHeight = 400;

// Where the main window opens with the geometry it stored last time.
struct WindowPlacement {
    ScreenRect rect;
    // False when the stored place is on no display any more (a monitor since
    // removed): the window keeps the position it was created at.
    bool atStoredPosition = true;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// A size stored on a larger monitor would put the close box and the fields
// out of reach: the size is limited to the work area of the display that
// shows most of the window (the first display's when none shows any of it).
// A size that fits stays exactly as stored, and so does the position of a
// window that is at least partly visible. A work area without width or
// height (a display server that reports none) limits nothing.
WindowPlacement PlaceStoredWindow(const ScreenRect& stored, std::span<const DisplayArea> displays);

// Where windows cannot place themselves (Wayland: the compositor places
// them, and the position a window reports is not a place on the desktop),
// only the stored width and height come back, limited to the first
// display's work area. x and y of the result are 0.
ScreenRect LimitStoredSize(long width, long height, std::span<const DisplayArea> displays);

}  // namespace brivon
