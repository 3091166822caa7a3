#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "AtomicFile.h"
#include "ChildProcess.h"
#include "FatMount.h"
#include "FileBytes.h"
#include "TempFolder.h"

namespace brivon {
namespace {

// A write as a yes or no, with the failure's message in error, as the
// assertions below read it.
bool WriteReporting(const std::filesystem::path& path, std::string_view contents, std::string& error) {
    const Outcome<void> written = WriteFileAtomically(path, contents);
    error = written.failure.Message();
    return written.ok;
}

// Saves with the file size limited to a kilobyte, so the write fails
// half-way. The limit also binds root. The kernel ends a process that
// writes beyond it with SIGXFSZ, unless it ignores the signal, as the save
// must, so that the write reports EFBIG instead. Meant for a child of
// InChild: the limit stays.
std::string WriteAtMostAKilobyte(const std::filesystem::path& path) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("cannot read the file size limit");
    limit.rlim_cur = 1024;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("cannot limit the file size");
    std::string error;
    return WriteReporting(path, std::string(64 * 1024, 'x'), error) ? std::string("saved") : error;
}

mode_t PermissionBits(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The system calls that rename a file.
#ifdef SYS_rename
const std::initializer_list<long> kRenames = {SYS_rename, SYS_renameat, SYS_renameat2};
#else
const std::initializer_list<long> kRenames = {SYS_renameat, SYS_renameat2};
#endif

// What is at path now: "missing", "pipe", "link", or the file's contents.
std::string WhatIsAt(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "missing";
    if (S_ISFIFO(info.st_mode)) return "pipe";
    if (S_ISLNK(info.st_mode)) return "link";
    return ReadBytes(path);
}

// A save in a child whose renames end it at once, as a kill between writing
// the temporary file and putting it in place would. Returns how the child
// ended, or why the kill could not be arranged.
std::string SaveKilledAtTheRename(const std::filesystem::path& target) {
    return InChild([&] {
        std::string error;
        if (!InjectSyscallFault(kRenames, 0, error)) return "skip: " + error;
        return WriteReporting(target, "new contents", error) ? std::string("saved") : error;
    });
}

// The names in folder other than the file itself: temporary files left.
std::set<std::string> Leftovers(const std::filesystem::path& folder, const std::string& file) {
    std::set<std::string> names = FolderEntries(folder);
    names.erase(file);
    return names;
}

TEST(AtomicFile, ReplacesTheContentsKeepingThePermissionBits) {
    TempFolder folder;
    const auto target = folder / "sequence.bvq";
    WriteBytes(target, "old contents, longer than the new ones");
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);

    std::string error;
    ASSERT_TRUE(WriteReporting(target, "new", error)) << error;
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(PermissionBits(target), 0604u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"sequence.bvq"});
}

TEST(AtomicFile, CreatesANewFileAsTheUmaskAllows) {
    TempFolder folder;
    const auto target = folder / "new.bvq";
    const mode_t previousMask = ::umask(027);
    std::string error;
    const bool written = WriteReporting(target, "contents", error);
    ::umask(previousMask);

    ASSERT_TRUE(written) << error;
    EXPECT_EQ(ReadBytes(target), "contents");
    EXPECT_EQ(PermissionBits(target), 0640u);
}

// A file private to its user (the settings) never gets more than the limit,
// from the umask or from the file it replaces.
TEST(AtomicFile, GivesNoMoreThanThePermissionLimit) {
    const struct {
        std::optional<mode_t> oldMode;  // none: a new file
        mode_t umask;
        mode_t expected;
    } cases[] = {
        {std::nullopt, 022, 0600}, {std::nullopt, 0277, 0400}, {0666, 022, 0600},
        {0644, 077, 0600},         {0200, 022, 0200},          {04755, 022, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "old " << c.oldMode.value_or(0) << ", umask " << c.umask);
        TempFolder folder;
        const auto target = folder / "settings";
        if (c.oldMode) {
            WriteBytes(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), *c.oldMode), 0);
        }
        const mode_t previousMask = ::umask(c.umask);
        const Outcome<void> written = WriteFileAtomically(target, "new", 0600);
        ::umask(previousMask);
        ASSERT_TRUE(written.ok) << written.failure.Message();
        EXPECT_EQ(PermissionBits(target), c.expected);
    }
}

TEST(AtomicFile, WritesThroughASymlinkAndKeepsTheLink) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    std::filesystem::create_directory(folder / "links");
    WriteBytes(folder / "real" / "target.bvq", "old");
    const auto link = folder / "links" / "link.bvq";
    std::filesystem::create_symlink("../real/target.bvq", link);

    std::string error;
    ASSERT_TRUE(WriteReporting(link, "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../real/target.bvq");
    EXPECT_EQ(ReadBytes(folder / "real" / "target.bvq"), "new");
    EXPECT_EQ(FolderEntries(folder / "real"), std::set<std::string>{"target.bvq"});
    EXPECT_EQ(FolderEntries(folder / "links"), std::set<std::string>{"link.bvq"});
}

// In a shared folder (world-writable and sticky, like /tmp) a link another
// user planted is not followed, as the kernel would refuse it for an
// ordinary open; a link of the saving user or of the folder's owner is.
TEST(AtomicFile, InASharedFolderFollowsOnlyLinksOfTheUserOrTheFolderOwner) {
    constexpr uid_t kOtherUser = 65534;
    const uid_t me = ::geteuid();
    const struct {
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {01777, me, kOtherUser, false},
        {01777, me, me, true},
        {01777, kOtherUser, kOtherUser, true},
        {00777, me, kOtherUser, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.folderMode << std::dec << " folder of " << c.folderOwner
                                        << ", link of " << c.linkOwner);
        TempFolder folder;
        const auto shared = folder / "shared";
        std::filesystem::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        const auto victim = folder / "victim.bvq";
        WriteBytes(victim, "old");
        const auto link = shared / "link.bvq";
        std::filesystem::create_symlink("../victim.bvq", link);
        if (::lchown(link.c_str(), c.linkOwner, static_cast<gid_t>(-1)) != 0)
            GTEST_SKIP() << "cannot give a link to another user: " << std::strerror(errno);

        std::string error;
        EXPECT_EQ(WriteReporting(link, "new", error), c.followed);
        EXPECT_EQ(error, c.followed ? "" : "cannot follow link: owned by another user in a shared folder");
        EXPECT_EQ(ReadBytes(victim), c.followed ? "new" : "old");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(FolderEntries(shared), std::set<std::string>{"link.bvq"});
    }
}

// The rule holds for every link on the way, not only the last part: a link
// planted as a folder (shared/dirlink -> the user's home) would otherwise
// redirect a save of shared/dirlink/notes.bvq into the home.
TEST(AtomicFile, InASharedFolderAPlantedLinkToAFolderIsNotFollowed) {
    constexpr uid_t kOtherUser = 65534;
    const struct {
        const char* how;
        uid_t linkOwner;
        std::string savedAs;  // under the test's folder
        bool followed;
    } cases[] = {
        {"planted by another user", kOtherUser, "shared/dirlink/notes.bvq", false},
        {"planted, reached through the user's own link", kOtherUser, "mine/dirlink/notes.bvq", false},
        {"planted, with more path after it", kOtherUser, "shared/dirlink/./sub/../notes.bvq", false},
        {"the user's own", ::geteuid(), "shared/dirlink/notes.bvq", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TempFolder folder;
        const auto shared = folder / "shared";
        std::filesystem::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        std::filesystem::create_directories(folder / "home" / "sub");
        const auto victim = folder / "home" / "notes.bvq";
        WriteBytes(victim, "old");
        std::filesystem::create_symlink(folder / "home", shared / "dirlink");
        if (::lchown((shared / "dirlink").c_str(), c.linkOwner, static_cast<gid_t>(-1)) != 0)
            GTEST_SKIP() << "cannot give a link to another user: " << std::strerror(errno);
        std::filesystem::create_symlink("shared", folder / "mine");

        std::string error;
        EXPECT_EQ(WriteReporting(folder / c.savedAs, "new", error), c.followed);
        EXPECT_EQ(error, c.followed ? "" : "cannot follow link: owned by another user in a shared folder");
        EXPECT_EQ(ReadBytes(victim), c.followed ? "new" : "old");
        EXPECT_EQ(FolderEntries(folder / "home"), (std::set<std::string>{"notes.bvq", "sub"}));
        EXPECT_EQ(FolderEntries(shared), std::set<std::string>{"dirlink"});
    }
}

// A file the user may write in a folder he may not (a shared folder that is
// read-only to him) cannot be replaced, so it is written in place; a write
// failing half-way there puts the old contents back. Root may write any
// folder: the saves run as another user then.
TEST(AtomicFile, WritesInPlaceAWritableFileInAFolderItCannotWrite) {
    constexpr uid_t kOtherUser = 65534;
    const bool asRoot = ::geteuid() == 0;
    const uid_t saver = asRoot ? kOtherUser : ::geteuid();
    const struct {
        const char* how;
        mode_t fileMode;
        bool limitSize;
        std::string outcome;
        std::string contents;
    } cases[] = {
        {"writable", 0644, false, "saved", "new contents, longer than the old ones"},
        {"writable, the write failing half-way", 0644, true, "cannot write file in place: File too large",
         "old contents"},
        {"read-only", 0444, false, "cannot write file: Permission denied", "old contents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TempFolder folder;
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
        const auto readOnly = folder / "read-only";
        std::filesystem::create_directory(readOnly);
        const auto target = readOnly / "shared.bvq";
        WriteBytes(target, "old contents");
        ASSERT_EQ(::chown(target.c_str(), saver, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.fileMode), 0);
        if (!asRoot) {
            ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
        }

        const std::string outcome = InChild([&] {
            if (asRoot && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
                return std::string("cannot become another user: ") + std::strerror(errno);
            if (c.limitSize) return WriteAtMostAKilobyte(target);
            std::string error;
            return WriteReporting(target, c.contents, error) ? std::string("saved") : error;
        });
        ::chmod(readOnly.c_str(), 0755);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(ReadBytes(target), c.contents);
        EXPECT_EQ(PermissionBits(target), c.fileMode);
        EXPECT_EQ(FolderEntries(readOnly), std::set<std::string>{"shared.bvq"});
    }
}

// In a shared sticky folder such as /tmp, another user's file that anybody
// may write cannot be renamed over (EPERM). The folder owner's file is
// written in place and stays its owner's; the file of any other user is
// left alone, as a link of his would not be followed: he could read the
// contents the user saved into it, or swap it while it is written.
TEST(AtomicFile, InASharedFolderWritesInPlaceOnlyTheFolderOwnersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save as another user here";
    constexpr uid_t kSaver = 65534;
    constexpr uid_t kThirdUser = 65533;
    const struct {
        const char* how;
        uid_t fileOwner;  // the folder is root's
        std::string outcome;
        std::string contents;
    } cases[] = {
        {"the folder owner's file", 0, "saved", "new contents"},
        {"a third user's file", kThirdUser, "cannot write file in place: owned by another user in a shared folder",
         "old contents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TempFolder folder;
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
        const auto shared = folder / "shared";
        std::filesystem::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        const auto target = shared / "common.bvq";
        WriteBytes(target, "old contents");
        ASSERT_EQ(::chown(target.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);

        const std::string outcome = InChild([&] {
            if (::setgid(kSaver) != 0 || ::setuid(kSaver) != 0)
                return std::string("cannot become another user: ") + std::strerror(errno);
            std::string error;
            return WriteReporting(target, "new contents", error) ? std::string("saved") : error;
        });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(ReadBytes(target), c.contents);
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, c.fileOwner);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(FolderEntries(shared), std::set<std::string>{"common.bvq"});
    }
}

// Whoever may change the folder can swap the file between the check that
// sends the save to write in place and the write itself: the swap happens
// here right when the rename is refused, as a sticky folder refuses it. The
// save then writes nothing: a named pipe would block it for good, a link or
// another file would receive the contents. Only the file checked is written.
TEST(AtomicFile, WritesInPlaceOnlyTheFileItChecked) {
    constexpr std::chrono::seconds kHangDeadline{20};
    const std::string replaced = "cannot write file in place: the file was replaced while saving";
    const struct {
        const char* how;
        std::function<void(const std::filesystem::path& target, const std::filesystem::path& elsewhere)> swap;
        std::string outcome;
        std::string left;  // at the target afterwards
    } cases[] = {
        {"left as it was", [](const auto&, const auto&) {}, "saved", "new contents"},
        {"swapped for a named pipe",
         [](const auto& target, const auto&) {
             std::filesystem::remove(target);
             ::mkfifo(target.c_str(), 0666);
         },
         replaced, "pipe"},
        {"swapped for another file",
         [](const auto& target, const auto&) {
             std::filesystem::remove(target);
             WriteBytes(target, "another file");
         },
         replaced, "another file"},
        {"swapped for a link",
         [](const auto& target, const auto& elsewhere) {
             std::filesystem::remove(target);
             std::filesystem::create_symlink(elsewhere, target);
         },
         replaced, "link"},
        {"removed", [](const auto& target, const auto&) { std::filesystem::remove(target); },
         "cannot write file in place: No such file or directory", "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TempFolder folder;
        const auto target = folder / "common.bvq";
        const auto elsewhere = folder / "elsewhere.bvq";
        WriteBytes(target, "old contents");
        WriteBytes(elsewhere, "elsewhere");
        const std::string outcome = InChild([&] {
            std::string error;
            const bool intercepted = InterceptSyscalls(
                kRenames,
                [&] {
                    c.swap(target, elsewhere);
                    return EPERM;
                },
                error);
            if (!intercepted) return "skip: " + error;
            // A save that blocks ends here rather than hanging the test.
            ::alarm(kHangDeadline.count());
            return WriteReporting(target, "new contents", error) ? std::string("saved") : error;
        });
        if (outcome.starts_with("skip: ")) GTEST_SKIP() << outcome.substr(6);
        EXPECT_EQ(outcome, c.outcome) << "killed by signal " << SIGALRM << ": the save blocked";
        EXPECT_EQ(WhatIsAt(target), c.left);
        EXPECT_EQ(ReadBytes(elsewhere), "elsewhere");
        std::set<std::string> expected{"elsewhere.bvq"};
        if (c.left != "missing") expected.insert("common.bvq");
        EXPECT_EQ(FolderEntries(folder.Path()), expected) << "no temporary file is left";
    }
}

// A file mounted over another (a bind mount, as containers get their
// files) cannot be renamed over (EBUSY): it is written in place.
TEST(AtomicFile, WritesInPlaceAFileMountedOverAnother) {
    TempFolder folder;
    const auto source = folder / "source.bvq";
    const auto target = folder / "mounted.bvq";
    WriteBytes(source, "old contents");
    WriteBytes(target, "the file underneath");
    const std::string outcome = InChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return std::string("skip: cannot mount a file over another: ") + std::strerror(errno);
        }
        std::string error;
        return WriteReporting(target, "new contents", error) ? std::string("saved") : error;
    });
    if (outcome.starts_with("skip: ")) GTEST_SKIP() << outcome.substr(6);
    EXPECT_EQ(outcome, "saved");
    EXPECT_EQ(ReadBytes(source), "new contents");
    EXPECT_EQ(ReadBytes(target), "the file underneath");
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"mounted.bvq", "source.bvq"}));
}

// FAT keeps no permission bits: fchmod fails there (ENOSYS through FUSE,
// EPERM from the kernel's driver), and the save goes on without them. Any
// other failure to set them still stops it.
TEST(AtomicFile, SavesWhereTheFileSystemCannotKeepPermissions) {
    const struct {
        int injected;
        std::string outcome;
    } cases[] = {
        {ENOSYS, "saved"},
        {EPERM, "saved"},
        {EOPNOTSUPP, "saved"},
        {EIO, "cannot set permissions: Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.injected));
        TempFolder folder;
        const auto target = folder / "sequence.bvq";
        WriteBytes(target, "old");
        const std::string outcome = InChild([&] {
            std::string error;
            if (!InjectSyscallFault({SYS_fchmod}, c.injected, error)) return "skip: " + error;
            return WriteReporting(target, "new", error) ? std::string("saved") : error;
        });
        if (outcome.starts_with("skip: ")) GTEST_SKIP() << outcome.substr(6);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(ReadBytes(target), c.outcome == "saved" ? "new" : "old");
        EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"sequence.bvq"});
    }
}

// A save killed after its temporary file got a name and before it replaced
// the target leaves that file; the next save of the same target removes it,
// and nothing else: not the temporary file of a save still running (its
// process alive, or its file locked), not those of other files, not files
// that merely look alike, nor those of another user.
TEST(AtomicFile, TheNextSaveRemovesWhatAKilledSaveLeftAndNothingElse) {
    TempFolder folder;
    const auto target = folder / "sequence.bvq";
    WriteBytes(target, "old contents");
    const std::string killed = SaveKilledAtTheRename(target);
    if (killed.starts_with("skip: ")) GTEST_SKIP() << killed.substr(6);
    ASSERT_EQ(killed, "killed by signal " + std::to_string(SIGSYS));
    EXPECT_EQ(ReadBytes(target), "old contents");
    const std::set<std::string> left = Leftovers(folder.Path(), "sequence.bvq");
    ASSERT_EQ(left.size(), 1u) << "the kill came after the temporary file got its name";
    const std::string leftover = *left.begin();
    EXPECT_EQ(ReadBytes(folder / leftover), "new contents");
    // The name tells the file it belongs to and its writer, the killed child,
    // whose process id is known to be gone; the test's own process runs.
    const std::string form = ".sequence.bvq.brivon-save-";
    ASSERT_TRUE(leftover.starts_with(form)) << leftover;
    const std::string dead = leftover.substr(form.size(), leftover.size() - form.size() - 7);
    const std::string alive = std::to_string(::getpid());

    const std::string locked = form + dead + "-Locked";
    const std::string link = form + dead + "-Link01";
    const std::string subfolder = form + dead + "-Folder";
    std::set<std::string> kept = {
        form + alive + "-Ab3dE9",  // a save still running
        locked,                    // a save whose process id this system does not know, still running
        ".other.bvq.brivon-save-" + dead + "-Ab3dE9",  // of another file
        form + dead + "-Ab3",                          // look-alikes
        form + dead + "-Ab3dE9.bak",
        form + "x" + dead + "-Ab3dE9",
        "sequence.bvq.brivon-save-" + dead + "-Ab3dE9",
    };
    for (const std::string& name : kept) WriteBytes(folder / name, "keep");
    const int lock = ::open((folder / locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::filesystem::create_symlink("sequence.bvq", folder / link);
    std::filesystem::create_directory(folder / subfolder);
    kept.insert({link, subfolder});
    if (::geteuid() == 0) {
        const std::string othersFile = form + dead + "-Other1";
        WriteBytes(folder / othersFile, "keep");
        ASSERT_EQ(::chown((folder / othersFile).c_str(), 65534, 65534), 0);
        kept.insert(othersFile);
    }

    std::string error;
    EXPECT_TRUE(WriteReporting(target, "newer contents", error)) << error;
    ::close(lock);
    EXPECT_EQ(ReadBytes(target), "newer contents");
    EXPECT_EQ(Leftovers(folder.Path(), "sequence.bvq"), kept);
}

// FAT, as on USB sticks and SD cards: no permission bits, so every save
// after the first replaces a file whose mode cannot be copied; no nameless
// files, so every save writes a named temporary file, which a kill at any
// moment leaves behind for the next save to remove.
TEST(AtomicFile, OnFatSavesAgainAndRemovesWhatKilledSavesLeft) {
    TempFolder folder;
    ScopedFatMount fat(folder.Path());
    if (!fat.Mounted()) GTEST_SKIP() << fat.Reason();
    SCOPED_TRACE("FAT mounted by " + fat.Driver());
    const auto target = fat.Path() / "sequence.bvq";
    for (const std::string contents : {"first", "second, longer than the first", "third"}) {
        std::string error;
        ASSERT_TRUE(WriteReporting(target, contents, error)) << error;
        EXPECT_EQ(ReadBytes(target), contents);
    }

    const std::string killed = SaveKilledAtTheRename(target);
    if (killed.starts_with("skip: ")) GTEST_SKIP() << killed.substr(6);
    ASSERT_EQ(killed, "killed by signal " + std::to_string(SIGSYS));
    EXPECT_EQ(ReadBytes(target), "third");
    EXPECT_EQ(Leftovers(fat.Path(), "sequence.bvq").size(), 1u);

    std::string error;
    ASSERT_TRUE(WriteReporting(target, "fourth", error)) << error;
    EXPECT_EQ(ReadBytes(target), "fourth");
    EXPECT_EQ(FolderEntries(fat.Path()), std::set<std::string>{"sequence.bvq"});
}

TEST(AtomicFile, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFileAlone) {
    const std::string oldContents = "old contents";
    const std::string newContents(32 * 1024 * 1024, 'n');

    // Spreads the kills over the time a whole save takes on this machine.
    std::chrono::steady_clock::duration wholeSave{};
    {
        TempFolder folder;
        const auto started = std::chrono::steady_clock::now();
        std::string error;
        ASSERT_TRUE(WriteReporting(folder / "measure.bvq", newContents, error)) << error;
        wholeSave = std::chrono::steady_clock::now() - started;
    }

    for (int eighths = 0; eighths <= 8; ++eighths) {
        SCOPED_TRACE(std::to_string(eighths) + "/8 of a save");
        TempFolder folder;
        const auto target = folder / "sequence.bvq";
        WriteBytes(target, oldContents);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            std::string ignored;
            if (::write(ready[1], "s", 1) == 1) WriteReporting(target, newContents, ignored);
            ::_exit(0);
        }
        ::close(ready[1]);
        char startSignal = 0;
        EXPECT_EQ(::read(ready[0], &startSignal, 1), 1);
        ::close(ready[0]);
        // The moment of the kill is what each round tests.
        const auto killAfter = wholeSave * eighths / 8;
        std::this_thread::sleep_for(killAfter);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const std::string left = ReadBytes(target);
        EXPECT_TRUE(left == oldContents || left == newContents) << left.size() << " bytes";
        // A kill between naming the temporary file and the rename leaves it;
        // the next save of the file removes it.
        std::string error;
        EXPECT_TRUE(WriteReporting(target, oldContents, error)) << error;
        EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"sequence.bvq"});
    }
}

// Without /proc a nameless file cannot be given a name; the save then writes
// a named temporary file, with the same guarantees. The child hides /proc in
// a mount namespace of its own and reports what its saves returned.
TEST(AtomicFile, WithoutProcSavesThroughANamedTemporaryFile) {
    TempFolder folder;
    const auto target = folder / "sequence.bvq";
    WriteBytes(target, "old contents");
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);

    const std::string message = InChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            return std::string("skip: cannot hide /proc: ") + std::strerror(errno);
        std::string error;
        const std::string saved = WriteReporting(target, "new", error) ? "saved" : error;
        return saved + "; " + WriteAtMostAKilobyte(target);
    });
    if (message.starts_with("skip: ")) GTEST_SKIP() << message.substr(6);

    EXPECT_EQ(message, "saved; cannot write file: File too large");
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(PermissionBits(target), 0604u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"sequence.bvq"});
}

// Each failure leaves the folder exactly as it was: the old file intact and
// no temporary file behind.
class AtomicFileFailure : public testing::Test {
protected:
    void SetUp() override {
        WriteBytes(keep, kOldContents);
        std::filesystem::create_directory(folder / "subfolder");
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
        std::filesystem::create_symlink("loop", folder / "loop");
        before = FolderEntries(folder.Path());
    }

    void ExpectUntouched() {
        EXPECT_EQ(ReadBytes(keep), kOldContents);
        EXPECT_EQ(FolderEntries(folder.Path()), before);
    }

    const std::string kOldContents = "old contents";
    TempFolder folder;
    const std::filesystem::path keep = folder / "keep.bvq";
    std::set<std::string> before;
};

TEST_F(AtomicFileFailure, RefusesTargetsThatCannotBeAFile) {
    const struct {
        std::filesystem::path target;
        std::string error;
    } cases[] = {
        {folder / "missing" / "x.bvq", "cannot create file: No such file or directory"},
        {folder / "subfolder", "cannot replace file: Is a directory"},
        {folder.Path() / "subfolder" / "", "cannot replace file: Is a directory"},
        {keep / "x.bvq", "cannot create file: Not a directory"},
        {keep / ".." / "x.bvq", "cannot create file: Not a directory"},
        {folder / "missing" / ".." / "x.bvq", "cannot create file: No such file or directory"},
        {folder / "pipe", "cannot replace file: not a regular file"},
        {folder / "loop", "cannot follow link: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        std::string error;
        EXPECT_FALSE(WriteReporting(c.target, "new contents", error));
        EXPECT_EQ(error, c.error);
        ExpectUntouched();
    }
}

TEST_F(AtomicFileFailure, AWriteFailingHalfWayKeepsTheOldFile) {
    const std::string outcome = InChild([this] {
        std::string written = WriteAtMostAKilobyte(keep);
        struct sigaction disposition {};
        if (::sigaction(SIGXFSZ, nullptr, &disposition) != 0 || disposition.sa_handler != SIG_DFL)
            written += "; SIGXFSZ not handled as before";
        return written;
    });
    EXPECT_EQ(outcome, "cannot write file: File too large");
    ExpectUntouched();
}

TEST_F(AtomicFileFailure, KeepsAReadOnlyFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    ASSERT_EQ(::chmod(keep.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(WriteReporting(keep, "new contents", error));
    EXPECT_EQ(error, "cannot write file: Permission denied");
    ExpectUntouched();
}

}  // namespace
}  // namespace brivon
