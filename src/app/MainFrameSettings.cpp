#include <algorithm>
#include <memory>

#include <wx/config.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "MainFrame.h"
#include "TimeValue.h"

namespace brivon {

namespace {
constexpr const char* kSettingsName = "Brivon Controls";
constexpr const char* kSettingsGroup = "/Sequencer";
constexpr long kSettingsStyle = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE;
constexpr std::uint32_t kMillisecondsPerStep = 1000;

// The store is a file the user may have damaged: reading or writing it must
// never show a message, neither a logged error nor, in builds with checks, an
// assertion about a malformed line. Either way the program goes on with
// defaults.
class QuietStoreAccess {
public:
    QuietStoreAccess() : previousAssertHandler(wxSetAssertHandler(nullptr)) {}
    ~QuietStoreAccess() { wxSetAssertHandler(previousAssertHandler); }
    QuietStoreAccess(const QuietStoreAccess&) = delete;
    QuietStoreAccess& operator=(const QuietStoreAccess&) = delete;

private:
    wxLogNull noLog;
    wxAssertHandler_t previousAssertHandler;
};

// A fresh view of the store for each read and write, so that what another
// run wrote in between is not overwritten by stale values.
std::unique_ptr<wxConfig> OpenSettings() {
    auto config =
        std::make_unique<wxConfig>(kSettingsName, wxEmptyString, wxEmptyString, wxEmptyString, kSettingsStyle);
    config->SetPath(kSettingsGroup);
    return config;
}

// The work area of the display that shows most of window; the primary
// display's when none shows any of it (a monitor since removed): the window
// then opens at its default position there.
wxRect WorkAreaFor(const wxRect& window, bool& onSomeDisplay) {
    long largestOverlap = 0;
    wxRect workArea = wxDisplay().GetClientArea();
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        const wxRect overlap = display.GetGeometry().Intersect(window);
        const long area = static_cast<long>(overlap.width) * overlap.height;
        if (area > largestOverlap) {
            largestOverlap = area;
            workArea = display.GetClientArea();
        }
    }
    onSomeDisplay = largestOverlap > 0;
    return workArea;
}
}  // namespace

void MainFrame::LoadSettings() {
    {
        QuietStoreAccess quiet;
        const auto config = OpenSettings();
        long width = 0, height = 0, x = 0, y = 0;
        if (config->Read("Width", &width) && config->Read("Height", &height) && config->Read("PosX", &x) &&
            config->Read("PosY", &y)) {
            bool onSomeDisplay = false;
            const wxRect workArea = WorkAreaFor(
                wxRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)),
                onSomeDisplay);
            // A size stored on a larger monitor would put the close box and
            // the fields out of reach: no larger than the display. A size
            // that fits stays as stored.
            const wxRect stored(static_cast<int>(x), static_cast<int>(y),
                                static_cast<int>(std::min<long>(width, workArea.width)),
                                static_cast<int>(std::min<long>(height, workArea.height)));
            // Wholly off every display: at the position the window was given
            // when created. Partly visible: as stored.
            if (onSomeDisplay)
                SetSize(stored, wxSIZE_AUTO);
            else
                SetSize(wxDefaultCoord, wxDefaultCoord, stored.width, stored.height, wxSIZE_AUTO);
        }
        long device = 0;
        document.SetDeviceIndex(config->Read("DeviceID", &device) ? static_cast<int>(device) : 0);
    }
    brivon::SetTimeStep(kMillisecondsPerStep);
}

void MainFrame::SaveSettings() {
    // A failed write is not reported.
    QuietStoreAccess quiet;
    // The store's folder may not exist yet on a first run; without it the
    // write fails.
    const wxFileName file = wxFileConfig::GetLocalFile(kSettingsName, kSettingsStyle);
    if (!file.DirExists()) wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);

    const auto config = OpenSettings();
    const wxPoint position = GetPosition();
    const wxSize size = GetSize();
    config->Write("Width", static_cast<long>(size.x));
    config->Write("Height", static_cast<long>(size.y));
    config->Write("PosX", static_cast<long>(position.x));
    config->Write("PosY", static_cast<long>(position.y));
    config->Write("DeviceID", static_cast<long>(document.DeviceIndex()));
}

}  // namespace brivon
