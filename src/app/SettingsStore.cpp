#include "SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "AtomicFile.h"

namespace brivon {

namespace {
constexpr const char* kSettingsName = "Brivon Controls";
constexpr const char* kSettingsGroup = "/Sequencer";
constexpr long kSettingsStyle = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE;

// Neither a logged error nor, in builds with checks, an assertion about a
// malformed line of the store reaches the user: the program goes on with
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
}  // namespace

SettingsStore::SettingsStore() {
    QuietStoreAccess quiet;
    wxConfig config(kSettingsName, wxEmptyString, wxEmptyString, wxEmptyString, kSettingsStyle);
    config.SetPath(kSettingsGroup);
    wxString key;
    long index = 0;
    for (bool more = config.GetFirstEntry(key, index); more; more = config.GetNextEntry(key, index)) {
        long value = 0;
        if (config.Read(key, &value)) numbers.emplace(key.utf8_string(), value);
    }
}

std::optional<long> SettingsStore::Number(const std::string& key) const {
    const auto found = numbers.find(key);
    return found == numbers.end() ? std::nullopt : std::optional<long>(found->second);
}

void SettingsStore::Write(const Values& values) const {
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
    for (const auto& [key, value] : values) config.Write(key, value);
    wxMemoryOutputStream text;
    if (!config.Save(text)) return;
    std::string bytes(text.GetSize(), '\0');
    text.CopyTo(bytes.data(), bytes.size());
    WriteFileAtomically(path, bytes, S_IRUSR | S_IWUSR);
}

}  // namespace brivon
