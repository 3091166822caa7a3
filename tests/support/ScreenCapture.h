#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

// A rectangle of the screen in device pixels, row by row, as 0xRRGGBB.
struct ScreenArea {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Reads the area through a connection of its own to the X server (DISPLAY),
// so it is what reached the screen; empty when it cannot.
ScreenArea Capture(const wxRect& devicePixels);
