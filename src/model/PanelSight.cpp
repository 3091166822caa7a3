#include "PanelSight.h"

#include <algorithm>

namespace brivon {

bool ScreenRect::Intersects(const ScreenRect& other) const {
    if (Empty() || other.Empty()) return false;
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
}

bool OnMonitors(const ScreenRect& rect, const std::vector<ScreenRect>& monitors) {
    if (rect.Empty()) return true;
    // Cuts the rectangle into cells along every monitor edge inside it:
    // each cell lies wholly on a monitor or wholly off all of them.
    std::vector<int> xs{rect.x, rect.x + rect.width};
    std::vector<int> ys{rect.y, rect.y + rect.height};
    for (const ScreenRect& monitor : monitors) {
        for (const int x : {monitor.x, monitor.x + monitor.width})
            if (x > rect.x && x < rect.x + rect.width) xs.push_back(x);
        for (const int y : {monitor.y, monitor.y + monitor.height})
            if (y > rect.y && y < rect.y + rect.height) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const ScreenRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            const bool onOne = std::any_of(monitors.begin(), monitors.end(), [&](const ScreenRect& monitor) {
                return cell.x >= monitor.x && cell.y >= monitor.y && cell.x + cell.width <= monitor.x + monitor.width &&
                       cell.y + cell.height <= monitor.y + monitor.height;
            });
            if (!onOne) return false;
        }
    }
    return true;
}

std::optional<HidingCause> WhatHidesThePanel(const PanelSight& sight) {
    if (sight.screenDark) return HidingCause::ScreenDark;
    if (sight.windowHidden) return HidingCause::WindowHidden;
    // A panel off every monitor is also fully obscured to some windowing
    // systems: off the screen is the plainer reason.
    if (!sight.monitors.empty() && !OnMonitors(sight.panel, sight.monitors)) return HidingCause::OffScreen;
    if (sight.fullyObscured) return HidingCause::Covered;
    if (std::any_of(sight.windowsAbove.begin(), sight.windowsAbove.end(),
                    [&](const ScreenRect& window) { return window.Intersects(sight.panel); }))
        return HidingCause::Covered;
    if (sight.frameNotShown) return HidingCause::NotShown;
    return std::nullopt;
}

}  // namespace brivon
