#include <optional>
#include <vector>

#include <wx/display.h>
#include <wx/utils.h>

#include "MainFrame.h"
#include "SettingsStore.h"
#include "TimeValue.h"
#include "WindowPlacement.h"

namespace brivon {

namespace {
// The desktop's displays, as the placement rule reads them.
std::vector<DisplayArea> Displays() {
    const auto asRect = [](const wxRect& rect) { return ScreenRect{rect.x, rect.y, rect.width, rect.height}; };
    std::vector<DisplayArea> displays;
    // The primary display first: a window on no display opens there.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        const DisplayArea area{asRect(display.GetGeometry()), asRect(display.GetClientArea())};
        if (display.IsPrimary())
            displays.insert(displays.begin(), area);
        else
            displays.push_back(area);
    }
    return displays;
}
}  // namespace

bool MainFrame::CanPlaceItself() {
    // Under Wayland the compositor places windows: a move is ignored, and
    // the position a window reports is not a place on the desktop.
    return wxGetDisplayInfo().type != wxDisplayWayland;
}

void MainFrame::LoadSettings() {
    const SettingsStore stored;
    const auto width = stored.Number("Width"), height = stored.Number("Height");
    const auto x = stored.Number("PosX"), y = stored.Number("PosY");
    const bool sizeStored = width && height;
    if (sizeStored && !CanPlaceItself()) {
        const ScreenRect size = LimitStoredSize(*width, *height, Displays());
        SetSize(static_cast<int>(size.width), static_cast<int>(size.height));
    } else if (sizeStored && x && y) {
        const WindowPlacement placement = PlaceStoredWindow({*x, *y, *width, *height}, Displays());
        const ScreenRect& rect = placement.rect;
        const int w = static_cast<int>(rect.width);
        const int h = static_cast<int>(rect.height);
        if (placement.atStoredPosition)
            SetSize(static_cast<int>(rect.x), static_cast<int>(rect.y), w, h, wxSIZE_AUTO);
        else
            SetSize(wxDefaultCoord, wxDefaultCoord, w, h, wxSIZE_AUTO);
    }
    document.SetDeviceIndex(static_cast<int>(stored.Number("DeviceID").value_or(0)));
    SetTimeStep(kSecondStepMs);
}

void MainFrame::SaveSettings() {
    const wxSize size = GetSize();
    SettingsStore::Values values{{"Width", size.x}, {"Height", size.y}};
    // A position stored before, on X11, stays for the next start there.
    if (CanPlaceItself()) {
        const wxPoint position = GetPosition();
        values.insert(values.end(), {{"PosX", position.x}, {"PosY", position.y}});
    }
    values.emplace_back("DeviceID", document.DeviceIndex());
    SettingsStore().Write(values);
}

}  // namespace brivon
