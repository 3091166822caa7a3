#include <memory>

#include <wx/config.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "MainFrame.h"
#include "TimeValue.h"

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
    auto config = std::make_unique<wxConfig>(kSettingsName, wxEmptyString, wxEmptyString, wxEmptyString,
                                             kSettingsStyle);
    config->SetPath(kSettingsGroup);
    return config;
}

// A window stored on a monitor that has since gone would open out of reach.
bool OnSomeDisplay(const wxRect& window) {
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        if (wxDisplay(i).GetGeometry().Intersects(window)) return true;
    return false;
}
}  // namespace

void MainFrame::LoadSettings() {
    {
        QuietStoreAccess quiet;
        const auto config = OpenSettings();
        long width = 0, height = 0, x = 0, y = 0;
        if (config->Read("Width", &width) && config->Read("Height", &height) && config->Read("PosX", &x) &&
            config->Read("PosY", &y)) {
            const wxRect stored(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                static_cast<int>(height));
            // Wholly off every display: the stored size at the position the
            // window was given when created. Partly visible: as stored.
            if (OnSomeDisplay(stored))
                SetSize(stored, wxSIZE_AUTO);
            else
                SetSize(wxDefaultCoord, wxDefaultCoord, stored.width, stored.height, wxSIZE_AUTO);
        }
        long device = 0;
        deviceIndex = config->Read("DeviceID", &device) ? static_cast<int>(device) : 0;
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
    config->Write("DeviceID", static_cast<long>(deviceIndex));
}
