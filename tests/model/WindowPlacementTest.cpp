// Where the main window opens with the geometry it stored: the rule, without
// a display.

#include <vector>

#include <gtest/gtest.h>

#include "WindowPlacement.h"

namespace brivon {
namespace {

// A 1280 x 1024 display with a 30-pixel panel at its top, and a 1920 x 1080
// one to its right without a panel.
const DisplayArea kLeft{{0, 0, 1280, 1024}, {0, 30, 1280, 994}};
const DisplayArea kRight{{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}};

TEST(WindowPlacementTest, StoredGeometryWithinTheDisplays) {
    const std::vector<DisplayArea> displays{kLeft, kRight};
    struct Case {
        const char* what;
        ScreenRect stored;
        WindowPlacement placed;
    };
    const Case cases[] = {
        {"fits: exactly as stored", {100, 80, 400, 488}, {{100, 80, 400, 488}, true}},
        {"partly off the display: as stored", {-200, 900, 400, 400}, {{-200, 900, 400, 400}, true}},
        {"larger than every display: the work area of the one it covers most",
         {0, 0, 100000, 100000},
         {{0, 0, 1920, 1080}, true}},
        {"mostly on the larger display: its work area limits", {1200, 0, 3000, 2000}, {{1200, 0, 1920, 1080}, true}},
        {"off every display: default position, size limited",
         {5000, 3000, 5000, 700},
         {{5000, 3000, 1280, 700}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaceStoredWindow(c.stored, displays), c.placed);
    }
}

TEST(WindowPlacementTest, WithoutDisplaysTheStoredGeometryStands) {
    EXPECT_EQ(PlaceStoredWindow({10, 20, 400, 400}, {}), (WindowPlacement{{10, 20, 400, 400}, false}));
    EXPECT_EQ(LimitStoredSize(400, 300, {}), (ScreenRect{0, 0, 400, 300}));
}

// A display server may report a display without a work area: that limits
// nothing rather than shrinking the window to nothing.
TEST(WindowPlacementTest, AnEmptyWorkAreaLimitsNothing) {
    const std::vector<DisplayArea> displays{{{0, 0, 1280, 1024}, {0, 0, 0, 0}}};
    EXPECT_EQ(PlaceStoredWindow({10, 20, 3000, 700}, displays), (WindowPlacement{{10, 20, 3000, 700}, true}));
    EXPECT_EQ(LimitStoredSize(3000, 700, displays), (ScreenRect{0, 0, 3000, 700}));
}

// Without a position (Wayland) the first display's work area limits the
// size, whatever the other displays offer.
TEST(WindowPlacementTest, SizeWithoutPositionWithinTheFirstDisplay) {
    const std::vector<DisplayArea> displays{kLeft, kRight};
    struct Case {
        const char* what;
        long width;
        long height;
        ScreenRect limited;
    };
    const Case cases[] = {
        {"fits: as stored", 640, 480, {0, 0, 640, 480}},
        {"too tall for the work area below the panel", 800, 1000, {0, 0, 800, 994}},
        {"larger than the first display, though the second is larger still", 1900, 1070, {0, 0, 1280, 994}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LimitStoredSize(c.width, c.height, displays), c.limited);
    }
}

}  // namespace
}  // namespace brivon
