#pragma once

#include <functional>
#include <memory>

#include "PanelSight.h"

class wxWindow;

namespace brivon {

// What the windowing system tells of a top-level window on the screen: the
// parts of PanelSight that only it knows. Where it reports a change as it
// happens (a window unmapped or covered), a short one that is over before
// the next look still counts at that look.
class WindowSight {
public:
    virtual ~WindowSight() = default;

    // Fills in whether the screen is dark and whether the window is hidden
    // or covered, and the windows above it; forgets the changes reported
    // before. On the GUI thread.
    virtual void Look(PanelSight& sight) = 0;
    // Called on the GUI thread when the windowing system reports a change
    // that may hide the window, so that it is looked at once.
    virtual void OnChange(std::function<void()> callback) = 0;
};

// The sight of the top-level window; nullptr where the toolkit tells
// nothing of it. Best made before the window is first shown: some changes
// are reported only to windows that asked for them before they were mapped.
std::unique_ptr<WindowSight> MakeWindowSight(wxWindow& topLevel);

}  // namespace brivon
