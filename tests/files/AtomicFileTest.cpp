#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "AtomicFile.h"
#include "TempFolder.h"

namespace brivon {
namespace {

mode_t PermissionBits(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(AtomicFile, ReplacesTheContentsKeepingThePermissionBits)
{
    TempFolder folder;
    const auto target = folder / "sequence.bvq";
    WriteBytes(target, "old contents, longer than the new ones");
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);

    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "new", error)) << error;
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(PermissionBits(target), 0604u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"sequence.bvq"});
}

TEST(AtomicFile, CreatesANewFileAsTheUmaskAllows)
{
    TempFolder folder;
    const auto target = folder / "new.bvq";
    const mode_t previousMask = ::umask(027);
    std::string error;
    const bool written = WriteFileAtomically(target, "contents", error);
    ::umask(previousMask);

    ASSERT_TRUE(written) << error;
    EXPECT_EQ(ReadBytes(target), "contents");
    EXPECT_EQ(PermissionBits(target), 0640u);
}

TEST(AtomicFile, WritesThroughASymlinkAndKeepsTheLink)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    std::filesystem::create_directory(folder / "links");
    WriteBytes(folder / "real" / "target.bvq", "old");
    const auto link = folder / "links" / "link.bvq";
    std::filesystem::create_symlink("../real/target.bvq", link);

    std::string error;
    ASSERT_TRUE(WriteFileAtomically(link, "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../real/target.bvq");
    EXPECT_EQ(ReadBytes(folder / "real" / "target.bvq"), "new");
    EXPECT_EQ(FolderEntries(folder / "real"), std::set<std::string>{"target.bvq"});
    EXPECT_EQ(FolderEntries(folder / "links"), std::set<std::string>{"link.bvq"});
}

// Each failure leaves the folder exactly as it was: the old file intact and
// no temporary file behind.
class AtomicFileFailure : public testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(keep, kOldContents);
        std::filesystem::create_directory(folder / "subfolder");
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
        std::filesystem::create_symlink("loop", folder / "loop");
        before = FolderEntries(folder.Path());
    }

    void ExpectUntouched()
    {
        EXPECT_EQ(ReadBytes(keep), kOldContents);
        EXPECT_EQ(FolderEntries(folder.Path()), before);
    }

    const std::string kOldContents = "old contents";
    TempFolder folder;
    const std::filesystem::path keep = folder / "keep.bvq";
    std::set<std::string> before;
};

TEST_F(AtomicFileFailure, RefusesTargetsThatCannotBeAFile)
{
    const struct {
        std::filesystem::path target;
        std::string error;
    } cases[] = {
        {folder / "missing" / "x.bvq", "cannot create file: No such file or directory"},
        {folder / "subfolder", "cannot replace file: Is a directory"},
        {folder.Path() / "subfolder" / "", "cannot replace file: Is a directory"},
        {keep / "x.bvq", "cannot create file: Not a directory"},
        {folder / "pipe", "cannot replace file: not a regular file"},
        {folder / "loop", "cannot follow link: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(c.target, "new contents", error));
        EXPECT_EQ(error, c.error);
        ExpectUntouched();
    }
}

TEST_F(AtomicFileFailure, AWriteFailingHalfWayKeepsTheOldFile)
{
    // The file size limit stops the write after its first kilobyte, also for
    // root; with SIGXFSZ ignored the write reports EFBIG instead.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit small{1024, saved.rlim_max};
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteFileAtomically(keep, std::string(64 * 1024, 'x'), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write file: File too large");
    ExpectUntouched();
}

TEST_F(AtomicFileFailure, KeepsAReadOnlyFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    ASSERT_EQ(::chmod(keep.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(keep, "new contents", error));
    EXPECT_EQ(error, "cannot write file: Permission denied");
    ExpectUntouched();
}

}  // namespace
}  // namespace brivon
