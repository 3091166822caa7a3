/*
 * Tests two checks on a panel rectangle. OnMonitors says whether every pixel of the panel lies on
 * the union of the monitor rectangles; a panel with no pixels counts as on them. WhatHidesThePanel
 * turns a PanelSight (panel, monitors, windows above it and several flags) into the one cause that
 * hides the panel, or none. The second test builds each case from a clear sight and stacks flags
 * to show which cause wins: ScreenDark over WindowHidden over OffScreen over Covered.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "PanelSight.h"

namespace brivon {
namespace {

// Rectangles are x, y, width, height: the left monitor ends at x 1280 and y 1024, and the right
// one begins at x 1280 and is 56 rows taller.
const ScreenRect kLeftMonitor{0, 0, 1280, 1024};
const ScreenRect kRightMonitor{1280, 0, 1920, 1080};

TEST(PanelSightTest, APanelIsOnTheMonitorsOnlyWhenEveryPixelIs) {
    struct Case {
        const char* name;
        ScreenRect panel;
        std::vector<ScreenRect> monitors;
        bool on;
    };
    // clang-format off
    const Case cases[] = {
        {"inside one monitor", {100, 100, 400, 200}, {kLeftMonitor}, true},
        {"touching its edges", {0, 0, 1280, 1024}, {kLeftMonitor}, true},
        {"one pixel past the right edge", {881, 100, 400, 200}, {kLeftMonitor}, false},
        {"above the top", {100, -1, 400, 200}, {kLeftMonitor}, false},
        {"wholly off", {2000, 2000, 400, 200}, {kLeftMonitor}, false},
        {"across two monitors side by side", {1100, 100, 400, 200}, {kLeftMonitor, kRightMonitor}, true},
        // The right monitor is taller: below the left one's bottom edge
        // only its part is on a monitor.
        {"across two monitors, into the corner under the shorter one", {1100, 950, 400, 100},
         {kLeftMonitor, kRightMonitor}, false},
        {"on the taller monitor below the shorter one's edge", {1300, 950, 400, 100},
         {kLeftMonitor, kRightMonitor}, true},
        {"overlapping (mirrored) monitors", {10, 10, 300, 300}, {{0, 0, 200, 400}, {100, 0, 300, 400}}, true},
        {"in the hole between two monitors", {150, 10, 100, 100}, {{0, 0, 200, 400}, {220, 0, 300, 400}}, false},
        {"an empty panel", {5000, 5000, 0, 0}, {kLeftMonitor}, true},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(OnMonitors(c.panel, c.monitors), c.on) << c.name;
}

TEST(PanelSightTest, NamesWhatHidesThePanelFromThePlainestReason) {
    PanelSight clear;
    clear.panel = {100, 100, 400, 200};
    clear.monitors = {kLeftMonitor};
    // A window beside the panel, and one above the dialog's title.
    clear.windowsAbove = {{600, 100, 200, 200}, {100, 20, 400, 79}};
    EXPECT_EQ(WhatHidesThePanel(clear), std::nullopt);

    PanelSight unknownMonitors = clear;
    unknownMonitors.monitors.clear();
    // x -50 would be off the left monitor; with no monitors, off-screen is not judged at all.
    unknownMonitors.panel.x = -50;
    EXPECT_EQ(WhatHidesThePanel(unknownMonitors), std::nullopt) << "no monitors told: nothing to judge by";

    PanelSight popup = clear;
    // Overlaps the panel in x 450 to 500 and y 250 to 300.
    popup.windowsAbove.push_back({450, 250, 300, 80});  // over the panel's lower right corner
    EXPECT_EQ(WhatHidesThePanel(popup), HidingCause::Covered);

    PanelSight obscured = clear;
    obscured.fullyObscured = true;
    EXPECT_EQ(WhatHidesThePanel(obscured), HidingCause::Covered);

    PanelSight off = clear;
    // 1000 + 400 = 1400, past the monitor's 1280, and this outranks the obscured flag.
    off.panel.x = 1000;
    off.fullyObscured = true;
    EXPECT_EQ(WhatHidesThePanel(off), HidingCause::OffScreen);

    PanelSight notShown = clear;
    notShown.frameNotShown = true;
    EXPECT_EQ(WhatHidesThePanel(notShown), HidingCause::NotShown);

    PanelSight hidden = off;
    hidden.windowHidden = true;
    EXPECT_EQ(WhatHidesThePanel(hidden), HidingCause::WindowHidden);

    PanelSight dark = hidden;
    dark.screenDark = true;
    EXPECT_EQ(WhatHidesThePanel(dark), HidingCause::ScreenDark);
}

}  // namespace
}  // namespace brivon
