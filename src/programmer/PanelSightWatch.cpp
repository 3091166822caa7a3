#include "PanelSightWatch.h"

#include <wx/display.h>
#include <wx/toplevel.h>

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
    sight.panel = ToScreenRect(panel.GetScreenRect());
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        sight.monitors.push_back(ToScreenRect(wxDisplay(i).GetGeometry()));
    const wxTopLevelWindow* topLevel = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&panel));
    sight.windowHidden = !panel.IsShownOnScreen() || (topLevel && topLevel->IsIconized());
    if (windowSight) {
        PanelSight told;
        windowSight->Look(told);
        sight.screenDark = told.screenDark;
        sight.windowHidden = sight.windowHidden || told.windowHidden;
        sight.fullyObscured = told.fullyObscured;
        sight.windowsAbove = std::move(told.windowsAbove);
    }
    return WhatHidesThePanel(sight);
}

void PanelSightWatch::Look() {
    if (!watching) return;
    if (const std::optional<HidingCause> cause = LookNow()) hidden(*cause);
}

}  // namespace brivon
