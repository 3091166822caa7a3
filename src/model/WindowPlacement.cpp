/*
 * Fits a stored window rectangle to the current displays. The display whose full geometry overlaps
 * the rectangle most supplies the work area that caps its width and height, and the position stays
 * as stored.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace brivon {

namespace {

long OverlapArea(const ScreenRect& a, const ScreenRect& b) {
    const long width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Rectangles that only touch or do not meet have a non-positive side, so they count as 0.
    return width > 0 && height > 0 ? width * height : 0;
}

// A work area without extent is a display server's odd report, not a limit.
long Limit(long stored, long available) { return available > 0 ? std::min(stored, available) : stored; }

}  // namespace

WindowPlacement PlaceStoredWindow(const ScreenRect& stored, std::span<const DisplayArea> displays) {
    long largestOverlap = 0;
    // With no displays the stored rect limits itself, so the size is kept and atStoredPosition is
    // false. The strict > keeps the first of several displays that overlap equally.
    ScreenRect workArea = displays.empty() ? stored : displays.front().workArea;
    for (const DisplayArea& display : displays) {
        const long overlap = OverlapArea(display.geometry, stored);
        if (overlap > largestOverlap) {
            largestOverlap = overlap;
            workArea = display.workArea;
        }
    }
    const ScreenRect limited{stored.x, stored.y, Limit(stored.width, workArea.width),
                             Limit(stored.height, workArea.height)};
    return {limited, largestOverlap > 0};
}

ScreenRect LimitStoredSize(long width, long height, std::span<const DisplayArea> displays) {
    if (displays.empty()) return {0, 0, width, height};
    const ScreenRect& workArea = displays.front().workArea;
    return {0, 0, Limit(width, workArea.width), Limit(height, workArea.height)};
}

}  // namespace brivon
