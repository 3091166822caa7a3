#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "FileBytes.h"
#include "MainFrameProbe.h"
#include "TimeValue.h"

namespace brivon {

namespace {

class SettingsTest : public WxTest {
protected:
    // Starts the window, records what it shows, and closes it as the user would.
    struct Seen {
        wxPoint position;
        wxSize size;
        int device;
    };
    Seen StartAndClose() {
        auto* frame = new MainFrameProbe;
        frame->Show();
        PumpUntil([&] { return frame->IsShownOnScreen(); });
        PumpUntilGeometryStable(*frame);
        const Seen seen{frame->GetPosition(), frame->GetSize(), frame->GetDeviceIndex()};
        frame->Close();
        EXPECT_TRUE(PumpUntilDestroyed(frame));
        return seen;
    }
};

TEST_F(SettingsTest, FirstStartUsesDefaultsAndClosingWritesAllFiveKeys) {
    // Not even the configuration folder exists yet.
    std::filesystem::remove_all(settingsHome.SettingsFile().parent_path());
    SetTimeStep(1);
    const Seen seen = StartAndClose();
    EXPECT_EQ(TimeStep(), 1000u);
    EXPECT_EQ(seen.device, 0);
    EXPECT_LE(seen.size.x, 400);  // the 300 x 300 request, raised at most to the 400 x 400 minimum
    EXPECT_LE(seen.size.y, 400);
    EXPECT_EQ(StoredValue("Width"), seen.size.x);
    EXPECT_EQ(StoredValue("Height"), seen.size.y);
    EXPECT_EQ(StoredValue("PosX"), seen.position.x);
    EXPECT_EQ(StoredValue("PosY"), seen.position.y);
    EXPECT_EQ(StoredValue("DeviceID"), 0);
}

TEST_F(SettingsTest, StoredGeometryAndDeviceAreKeptAsStored) {
    WriteStore("[Sequencer]\nWidth=640\nHeight=480\nPosX=30\nPosY=40\nDeviceID=7\n");
    const Seen seen = StartAndClose();
    EXPECT_EQ(seen.size, wxSize(640, 480));
    EXPECT_EQ(seen.position, wxPoint(30, 40));
    EXPECT_EQ(seen.device, 7);
    EXPECT_EQ(StoredValue("DeviceID"), 7);
    EXPECT_EQ(StoredValue("Width"), 640);
}

// Without all four geometry keys, or with keys that are not numbers, the
// window keeps its default geometry; a damaged store never shows a message.
TEST_F(SettingsTest, IncompleteOrDamagedStoresGiveDefaults) {
    const Seen defaults = StartAndClose();
    const std::string stores[] = {
        "[Sequencer]\nWidth=640\nHeight=480\nPosX=30\nDeviceID=2\n",
        "[Sequencer]\nWidth=640\nHeight=480\nPosX=30\nPosY=north\nDeviceID=two\n",
        "garbage ]] line\n[Sequencer\n=\nWidth\nHeight==480\n\x01\x02\n[Sequencer]\nDeviceID=1.5\nWidth=wide\n",
    };
    for (const std::string& store : stores) {
        SCOPED_TRACE(store);
        WriteStore(store);
        const Seen seen = StartAndClose();
        EXPECT_EQ(seen.size, defaults.size);
        EXPECT_EQ(seen.position, defaults.position);
        EXPECT_EQ(seen.device, store.find("DeviceID=2") != std::string::npos ? 2 : 0);
    }
}

// The store is the user's own: readable and writable by the user alone,
// whatever the umask or the mode it had, and what else it holds is kept.
TEST_F(SettingsTest, TheStoreGetsNoMoreThanTheUsersOwnPermissions) {
    const struct {
        std::optional<mode_t> oldMode;  // none: no store yet
        mode_t umask;
        mode_t expected;
    } cases[] = {
        {std::nullopt, 022, 0600},
        {std::nullopt, 0277, 0400},
        {0666, 022, 0600},
        {0644, 077, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "old " << c.oldMode.value_or(0) << ", umask " << c.umask);
        std::filesystem::remove(settingsHome.SettingsFile());
        if (c.oldMode) {
            WriteStore("[Other]\nKept=5\n[Sequencer]\nDeviceID=2\n");
            ASSERT_EQ(::chmod(settingsHome.SettingsFile().c_str(), *c.oldMode), 0);
        }
        const mode_t previousMask = ::umask(c.umask);
        const Seen seen = StartAndClose();
        ::umask(previousMask);
        struct stat info {};
        ASSERT_EQ(::lstat(settingsHome.SettingsFile().c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, c.expected);
        if (c.expected & S_IRUSR) {
            EXPECT_EQ(StoredValue("DeviceID"), seen.device);
            EXPECT_EQ(StoredValue("Width"), seen.size.x);
        }
        if (c.oldMode) {
            EXPECT_EQ(StoredValue("Kept", "Other"), 5);
        }
    }
}

// A store linked to /dev/null or /dev/zero is the user's way of keeping no
// settings: the link stays, and the device keeps its mode.
TEST_F(SettingsTest, AStoreLinkedToADeviceStaysALink) {
    std::filesystem::create_directories(settingsHome.SettingsFile().parent_path());
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        SCOPED_TRACE(device);
        struct stat before {};
        ASSERT_EQ(::stat(device, &before), 0);
        std::filesystem::remove(settingsHome.SettingsFile());
        std::filesystem::create_symlink(device, settingsHome.SettingsFile());
        StartAndClose();
        EXPECT_TRUE(std::filesystem::is_symlink(settingsHome.SettingsFile()));
        EXPECT_EQ(std::filesystem::read_symlink(settingsHome.SettingsFile()), device);
        struct stat after {};
        ASSERT_EQ(::stat(device, &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(FolderEntries(settingsHome.SettingsFile().parent_path()),
                  std::set<std::string>{settingsHome.SettingsFile().filename().string()});
    }
}

TEST_F(SettingsTest, UnwritableStoreIsIgnoredQuietly) {
    const auto blocker = settingsHome.Root() / "not-a-folder";
    std::ofstream(blocker) << "x";
    setenv("XDG_CONFIG_HOME", (blocker / "config").c_str(), 1);
    const Seen seen = StartAndClose();
    EXPECT_EQ(seen.device, 0);
    EXPECT_FALSE(std::filesystem::exists(blocker / "config"));
}

}  // namespace

}  // namespace brivon
