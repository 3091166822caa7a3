#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <wx/timer.h>
#include <wx/window.h>

#include "PanelSight.h"
#include "WindowSight.h"

namespace brivon {

// Watches, from Begin to End, for what keeps the screen from showing the
// panel: it looks whenever the windowing system reports a change and every
// kLookMs besides (the screen saver and the window's place are asked for,
// not reported), and tells onHidden the reason each time it finds one.
// On the GUI thread.
class PanelSightWatch {
public:
    // Between two looks, for what is only asked for.
    static constexpr int kLookMs = 50;

    PanelSightWatch(wxWindow& panel, std::function<void(HidingCause)> onHidden);
    ~PanelSightWatch();
    PanelSightWatch(const PanelSightWatch&) = delete;
    PanelSightWatch& operator=(const PanelSightWatch&) = delete;

    void Begin();
    void End();

private:
    // What hides the panel now (or did since the last look).
    std::optional<HidingCause> LookNow();
    // Tells onHidden, while watching.
    void Look();

    wxWindow& panel;
    std::function<void(HidingCause)> hidden;
    std::unique_ptr<WindowSight> windowSight;
    wxTimer timer;
    bool watching = false;
};

}  // namespace brivon
