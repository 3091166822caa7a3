/*
 * Copies a screen rectangle from the X server into 0xRRGGBB values, converting each pixel through
 * the image's own channel masks so any visual depth maps to 8 bits a channel.
 */
#include "ScreenCapture.h"

#include <memory>

// Xlib's macros (None, Bool, Status) clash with other headers: kept here.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no set bit for the shift below to count, so that channel reads 0.
    if (mask == 0) return 0;
    const int shift = __builtin_ctzl(mask);
    // Scales the field to 0 to 255: with a 5-bit mask, a field of 16 gives 16 * 255 / 31 = 131.
    return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

}  // namespace

ScreenArea Capture(const wxRect& devicePixels) {
    ScreenArea area;
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return area;
    XImage* image = XGetImage(display.get(), DefaultRootWindow(display.get()), devicePixels.x, devicePixels.y,
                              static_cast<unsigned>(devicePixels.width), static_cast<unsigned>(devicePixels.height),
                              AllPlanes, ZPixmap);
    if (!image) return area;
    area.width = devicePixels.width;
    area.height = devicePixels.height;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            area.pixels.push_back(Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                                  Channel(pixel, image->blue_mask));
        }
    XDestroyImage(image);
    return area;
}
