#pragma once

#include <optional>
#include <vector>

namespace brivon {

// What kept the screen from showing the panel while it sent.
enum class HidingCause {
    ScreenDark,    // the screen saver came on or the display powered down
    WindowHidden,  // the dialog was minimised or unmapped
    Covered,       // another window lay over the panel
    OffScreen,     // part of the panel was off every monitor
    NotShown,      // the compositor reported a frame of the panel not shown
};

// A rectangle in screen pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Intersects(const ScreenRect& other) const;
};

// The panel and what lay around it at one look, as the windowing system
// told it.
struct PanelSight {
    bool screenDark = false;
    bool windowHidden = false;
    // The dialog's window was reported wholly hidden by other windows.
    bool fullyObscured = false;
    // Windows stacked above the dialog that were on the screen.
    std::vector<ScreenRect> windowsAbove;
    ScreenRect panel;
    // Every monitor's area; none where the windowing system tells none.
    std::vector<ScreenRect> monitors;
    bool frameNotShown = false;
};

// Whether every pixel of rect lies on one monitor or another.
bool OnMonitors(const ScreenRect& rect, const std::vector<ScreenRect>& monitors);

// The first reason the screen cannot have shown the whole panel, from the
// plainest; nothing where it can have.
std::optional<HidingCause> WhatHidesThePanel(const PanelSight& sight);

}  // namespace brivon
