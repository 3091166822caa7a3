#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "FileBytes.h"
#include "FrameDialogs.h"
#include "MainFrameProbe.h"
#include "SequenceFile.h"

namespace brivon {

namespace {

namespace fs = std::filesystem;

// A small tmpfs mounted on a folder for the lifetime of the object. Mounting
// needs privileges that a container may withhold: Mounted() says whether it
// worked and Reason() why not.
class ScopedTmpfs {
public:
    ScopedTmpfs(const fs::path& folder, const char* options) : point(folder) {
        fs::create_directories(point);
        if (::mount("tmpfs", point.c_str(), "tmpfs", 0, options) == 0)
            mounted = true;
        else
            reason = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    ~ScopedTmpfs() {
        if (mounted && ::umount2(point.c_str(), 0) != 0) {
            ADD_FAILURE() << "cannot unmount " << point << ": " << std::strerror(errno);
            ::umount2(point.c_str(), MNT_DETACH);
        }
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& Reason() const { return reason; }
    bool RemountReadOnly() { return ::mount("tmpfs", point.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    fs::path point;
    bool mounted = false;
    std::string reason;
};

// Save and Save as into places that refuse the file, root included. Each
// shows the save error, keeps the sequence modified and bound to its file,
// leaves that file byte for byte as it was and leaves no temporary file.
class SaveFaultTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = settingsHome.Root() / "sequences";
        fs::create_directories(folder);
    }

    // Opens a saved sequence in folder at, then modifies it.
    void OpenModified(const fs::path& file) {
        const auto saved = SaveSequenceFile(file, sample);
        ASSERT_TRUE(saved.ok) << saved.failure.Message();
        original = ReadBytes(file);
        wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Open)), ExpectFileDialog::Open(file));
        ASSERT_TRUE(frame->IsSequenceOpen());
        frame->ClickTool(ToolId(MainTool::Repeat));
        ASSERT_TRUE(frame->IsModified());
    }

    // fileName: where Save writes next; after a failed Save as, the file the
    // user chose, so that Save never quietly writes the old file instead.
    void ExpectNothingSaved(const fs::path& file, const std::set<std::string>& listingBefore,
                            const fs::path& fileName) {
        EXPECT_TRUE(frame->IsModified());
        EXPECT_EQ(frame->GetFileName(), ToWxPath(fileName));
        EXPECT_EQ(ReadBytes(file), original);
        EXPECT_EQ(FolderEntries(file.parent_path()), listingBefore) << "no temporary file is left";
    }

    const Sequence sample = MakeSequence(1, 60000, {{10000, 20000}, {20000}}, {1});
    fs::path folder;
    std::string original;
};

TEST_F(SaveFaultTest, SaveAsIntoAPlaceThatCannotHoldAFile) {
    const fs::path file = folder / "sample.bvq";
    OpenModified(file);
    fs::create_directory(folder / "archive.bvq");
    const std::set<std::string> before = FolderEntries(folder);
    for (const fs::path& target : {folder / "archive.bvq", file / "inside.bvq"}) {
        SCOPED_TRACE(target.string());
        wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(target), ExpectSaveError());
        ExpectNothingSaved(file, before, target);
        // Save tries the chosen file again.
        wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Save)), ExpectSaveError());
        ExpectNothingSaved(file, before, target);
    }
}

// The folder of the sequence's file went away after it was saved there.
TEST_F(SaveFaultTest, SaveIntoAFolderThatIsGone) {
    const fs::path file = folder / "sample.bvq";
    OpenModified(file);
    const fs::path gone = folder / "gone" / "new.bvq";
    fs::create_directory(gone.parent_path());
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(gone));
    ASSERT_FALSE(frame->IsModified());
    fs::remove_all(gone.parent_path());
    frame->ClickTool(ToolId(MainTool::Repeat));
    const std::set<std::string> before = FolderEntries(folder);
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Save)), ExpectSaveError());
    ExpectNothingSaved(file, before, gone);
    EXPECT_FALSE(fs::exists(gone.parent_path()));
}

TEST_F(SaveFaultTest, SaveOnAFullFileSystem) {
    ScopedTmpfs tmpfs(folder / "small", "size=64k");
    if (!tmpfs.Mounted()) GTEST_SKIP() << tmpfs.Reason();
    const fs::path file = folder / "small" / "sample.bvq";
    OpenModified(file);
    // Fill every free byte: writes stop at ENOSPC, for root as for anyone.
    {
        std::ofstream filler(folder / "small" / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const std::set<std::string> before = FolderEntries(file.parent_path());
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Save)), ExpectSaveError());
    ExpectNothingSaved(file, before, file);
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(folder / "small" / "copy.bvq"),
                  ExpectSaveError());
    ExpectNothingSaved(file, before, folder / "small" / "copy.bvq");
}

// A file size limit (ulimit -f) smaller than the sequence: the kernel would
// end the program at the first write beyond it, and the sequence with it.
TEST_F(SaveFaultTest, SaveUnderAFileSizeLimit) {
    const fs::path file = folder / "sample.bvq";
    OpenModified(file);
    const std::set<std::string> before = FolderEntries(folder);
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit small = unlimited;
    small.rlim_cur = 100;
    ASSERT_LT(small.rlim_cur, original.size());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Save)), ExpectSaveError());
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ExpectNothingSaved(file, before, file);
}

TEST_F(SaveFaultTest, SaveOnAReadOnlyFileSystem) {
    ScopedTmpfs tmpfs(folder / "frozen", "size=64k");
    if (!tmpfs.Mounted()) GTEST_SKIP() << tmpfs.Reason();
    const fs::path file = folder / "frozen" / "sample.bvq";
    OpenModified(file);
    if (!tmpfs.RemountReadOnly()) GTEST_SKIP() << "cannot remount the tmpfs read-only: " << std::strerror(errno);
    const std::set<std::string> before = FolderEntries(file.parent_path());
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Save)), ExpectSaveError());
    ExpectNothingSaved(file, before, file);
}

}  // namespace

}  // namespace brivon
