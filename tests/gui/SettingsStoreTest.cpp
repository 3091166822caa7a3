#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "FileBytes.h"
#include "SettingsStore.h"
#include "WxTestHarness.h"

namespace brivon {

namespace {

constexpr const char* kKeys[] = {"Width", "Height", "PosX", "PosY", "DeviceID"};

// The store on its own, without a window: what it reads, what it writes and
// what it leaves alone. The harness fails a test on any logged error or
// assertion, so a damaged store that showed a message would fail here.
using SettingsStoreTest = WxTest;

TEST_F(SettingsStoreTest, ReadsTheNumbersOfItsOwnGroupOnly) {
    WriteStore("[Other]\nPosX=9\n[Sequencer]\nWidth=640\nDeviceID=-5\nHeight=1e3\nPosY=north\n");
    const SettingsStore store;
    EXPECT_EQ(store.Number("Width"), 640);
    EXPECT_EQ(store.Number("DeviceID"), -5);
    EXPECT_EQ(store.Number("Height"), std::nullopt);
    EXPECT_EQ(store.Number("PosY"), std::nullopt);
    EXPECT_EQ(store.Number("PosX"), std::nullopt);
}

TEST_F(SettingsStoreTest, NoStoreAndDamagedStoresReadAsNoNumbers) {
    const std::optional<std::string> stores[] = {
        std::nullopt,
        std::string("\x7f\x45\x4c\x46\x02\x01\x01\n]]][[[\n==\n\xff\xfe\n"),
        std::string("garbage ]] line\n[Sequencer\n=\nWidth\nHeight==480\n\x01\x02\n[Sequencer]\nDeviceID=1.5\n"),
        std::string("[Sequencer]\nWidth=1e3\nHeight=480px\nPosX=0x10\nPosY=[]\nDeviceID=true\n"),
    };
    for (const auto& text : stores) {
        SCOPED_TRACE(text.value_or("no store"));
        std::filesystem::remove(settingsHome.SettingsFile());
        if (text) WriteStore(*text);
        const SettingsStore store;
        for (const char* key : kKeys) EXPECT_EQ(store.Number(key), std::nullopt) << key;
    }
}

// Each view reads the store as it is when made: what another run wrote
// since an earlier view is seen by the next one.
TEST_F(SettingsStoreTest, AFreshViewSeesWhatWasWrittenSince) {
    WriteStore("[Sequencer]\nDeviceID=1\n");
    const SettingsStore before;
    SettingsStore().Write({{"DeviceID", 2}});
    EXPECT_EQ(before.Number("DeviceID"), 1);
    EXPECT_EQ(SettingsStore().Number("DeviceID"), 2);
}

TEST_F(SettingsStoreTest, WritingKeepsWhatElseTheStoreHolds) {
    WriteStore("[Other]\nKept=5\n[Sequencer]\nPosX=7\nDeviceID=2\n");
    SettingsStore().Write({{"Width", 640}, {"DeviceID", 3}});
    EXPECT_EQ(StoredValue("Width"), 640);
    EXPECT_EQ(StoredValue("DeviceID"), 3);
    EXPECT_EQ(StoredValue("PosX"), 7);
    EXPECT_EQ(StoredValue("Kept", "Other"), 5);
}

// A first write makes the folder and a store for the user's eyes only,
// whatever the umask.
TEST_F(SettingsStoreTest, AFirstWriteMakesAStoreForTheUserAlone) {
    std::filesystem::remove_all(settingsHome.SettingsFile().parent_path());
    const mode_t previousMask = ::umask(0);
    SettingsStore().Write({{"DeviceID", 4}});
    ::umask(previousMask);
    struct stat info {};
    ASSERT_EQ(::lstat(settingsHome.SettingsFile().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600);
    EXPECT_EQ(StoredValue("DeviceID"), 4);
}

// A store linked to /dev/null, or a named pipe in its place, keeps no
// settings: nothing is read from it, and writing leaves it as it is
// without waiting for a reader.
TEST_F(SettingsStoreTest, AStoreThatIsNoRegularFileIsNeverWritten) {
    const auto& file = settingsHome.SettingsFile();
    std::filesystem::create_directories(file.parent_path());
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "named pipe" : "link to /dev/null");
        std::filesystem::remove(file);
        if (pipe)
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/null", file);
        const SettingsStore store;
        for (const char* key : kKeys) EXPECT_EQ(store.Number(key), std::nullopt) << key;
        store.Write({{"Width", 640}, {"DeviceID", 1}});
        if (pipe) {
            EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(file)));
        } else {
            EXPECT_TRUE(std::filesystem::is_symlink(file));
            EXPECT_EQ(std::filesystem::read_symlink(file), "/dev/null");
        }
        EXPECT_EQ(FolderEntries(file.parent_path()), std::set<std::string>{file.filename().string()});
    }
}

}  // namespace

}  // namespace brivon
