#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/config.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "AtomicFile.h"
#include "MainFrame.h"
#include "TimeValue.h"
#include "WindowPlacement.h"

namespace brivon {

namespace {
constexpr const char* kSettingsName = "Brivon Controls";
constexpr const char* kSettingsGroup = "/Sequencer";
constexpr long kSettingsStyle = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE;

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

// A fresh view of the store for each read, so that what another run wrote
// since is seen.
std::unique_ptr<wxConfig> OpenSettings() {
    auto config =
        std::make_unique<wxConfig>(kSettingsName, wxEmptyString, wxEmptyString, wxEmptyString, kSettingsStyle);
    config->SetPath(kSettingsGroup);
    return config;
}

// The user's store as it is on disk: empty when there is none yet, nothing
// when it is not a regular file. A store linked to /dev/null or a pipe is
// the user's way of keeping no settings, and is neither read nor replaced.
std::optional<std::string> StoredSettingsText(const std::string& path) {
    constexpr std::size_t kLargestStore = 1 << 20;  // far beyond five keys; more is damage
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
    struct stat info {};
    std::optional<std::string> text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        Outcome<std::string> read = ReadRest(fd, kLargestStore);
        text = read.ok ? std::move(read.value) : std::string();
    }
    ::close(fd);
    return text;
}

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
    {
        QuietStoreAccess quiet;
        const auto config = OpenSettings();
        long width = 0, height = 0, x = 0, y = 0;
        const bool sizeStored = config->Read("Width", &width) && config->Read("Height", &height);
        if (sizeStored && !CanPlaceItself()) {
            const ScreenRect size = LimitStoredSize(width, height, Displays());
            SetSize(static_cast<int>(size.width), static_cast<int>(size.height));
        } else if (sizeStored && config->Read("PosX", &x) && config->Read("PosY", &y)) {
            const WindowPlacement placement = PlaceStoredWindow({x, y, width, height}, Displays());
            const ScreenRect& rect = placement.rect;
            const int w = static_cast<int>(rect.width);
            const int h = static_cast<int>(rect.height);
            if (placement.atStoredPosition)
                SetSize(static_cast<int>(rect.x), static_cast<int>(rect.y), w, h, wxSIZE_AUTO);
            else
                SetSize(wxDefaultCoord, wxDefaultCoord, w, h, wxSIZE_AUTO);
        }
        long device = 0;
        document.SetDeviceIndex(config->Read("DeviceID", &device) ? static_cast<int>(device) : 0);
    }
    brivon::SetTimeStep(kSecondStepMs);
}

void MainFrame::SaveSettings() {
    // A failed write is not reported.
    QuietStoreAccess quiet;
    // The store's folder may not exist yet on a first run; without it the
    // write fails.
    const wxFileName file = wxFileConfig::GetLocalFile(kSettingsName, kSettingsStyle);
    if (!file.DirExists()) wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::string path = file.GetFullPath().fn_str().data();
    const std::optional<std::string> stored = StoredSettingsText(path);
    if (!stored) return;

    // The toolkit's own flush would copy the mode of whatever the store's
    // name leads to, a device's rw-rw-rw- included, and replace a link by a
    // file: the store is edited in memory and written as any save is, for
    // the user's eyes only.
    // Read afresh, so that what another run wrote since is kept.
    wxMemoryInputStream storedStream(stored->data(), stored->size());
    wxFileConfig config(storedStream);
    config.SetPath(kSettingsGroup);
    const wxSize size = GetSize();
    config.Write("Width", static_cast<long>(size.x));
    config.Write("Height", static_cast<long>(size.y));
    // A position stored before, on X11, stays for the next start there.
    if (CanPlaceItself()) {
        const wxPoint position = GetPosition();
        config.Write("PosX", static_cast<long>(position.x));
        config.Write("PosY", static_cast<long>(position.y));
    }
    config.Write("DeviceID", static_cast<long>(document.DeviceIndex()));
    wxMemoryOutputStream text;
    if (!config.Save(text)) return;
    std::string bytes(text.GetSize(), '\0');
    text.CopyTo(bytes.data(), bytes.size());
    WriteFileAtomically(path, bytes, S_IRUSR | S_IWUSR);
}

}  // namespace brivon
