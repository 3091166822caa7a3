/*
 * Builds a PanelSight from the panel's screen rectangle, every monitor's geometry, the window
 * sight's report and wx's shown and minimised state. It asks WhatHidesThePanel for a cause. Both
 * the timer and the window sight's change notices call Look, which reports only between Begin and
 * End.
 */
#include "PanelSightWatch.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include "PlatformWindow.h"

namespace brivon {

namespace {

ScreenRect ToScreenRect(const wxRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

PanelSightWatch::PanelSightWatch(wxWindow& watched, std::function<void(HidingCause)> onHidden)
    : panel(watched), hidden(std::move(onHidden)), windowSight(MakeWindowSight(*wxGetTopLevelParent(&watched))) {
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
    if (windowSight) windowSight->OnChange([this] { Look(); });
}

PanelSightWatch::~PanelSightWatch() {
    timer.Stop();
    // Clearing the callback keeps later notices from calling into a destroyed watch.
    if (windowSight) windowSight->OnChange(nullptr);
}

void PanelSightWatch::Begin() {
    watching = true;
    // What was reported before does not count.
    LookNow();
    timer.Start(kLookMs);
}

void PanelSightWatch::End() {
    watching = false;
    timer.Stop();
}

std::optional<HidingCause> PanelSightWatch::LookNow() {
    PanelSight sight;
    // The window may have been destroyed by another program a moment ago.
    IgnoringWindowErrors([&] {
        sight.panel = ToScreenRect(panel.GetScreenRect());
        if (windowSight) windowSight->Look(sight);
    });
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        sight.monitors.push_back(ToScreenRect(wxDisplay(i).GetGeometry()));
    const wxTopLevelWindow* topLevel = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&panel));
    // A hidden state already set by the window sight is kept; wx's own view can only add to it.
    sight.windowHidden = sight.windowHidden || !panel.IsShownOnScreen() || (topLevel && topLevel->IsIconized());
    return WhatHidesThePanel(sight);
}

void PanelSightWatch::Look() {
    if (!watching) return;
    if (const std::optional<HidingCause> cause = LookNow()) hidden(*cause);
}

}  // namespace brivon
