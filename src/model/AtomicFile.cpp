#include "AtomicFile.h"

#include <sys/file.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <system_error>

#include "SaveLeftovers.h"

namespace brivon {

namespace {

std::string Reason(std::string_view what, int errorNumber) {
    return std::string(what) + ": " + std::strerror(errorNumber);
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// In a world-writable sticky folder such as /tmp anybody may plant a link
// or a file, and swap it for another at any moment; as the kernel does for
// an ordinary open (protected symlinks and regular files), only those of
// the saving user or of the folder's owner are trusted there. A planted
// link could redirect a save to another file the user may write; another
// user's file written in place would hand the user's contents to him.
bool TrustedIn(const struct stat& folder, const struct stat& entry) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

// Follows every symbolic link on the way to the file, in the folders as in
// the last part, as the kernel does for an open, so that saving through a
// link replaces its target and the link stays a link. The rule for shared
// folders applies to each of them: a planted link to a folder redirects a
// save as surely as one to a file. Parts that do not exist are kept as
// given, for the steps that create the file to report.
Outcome<std::filesystem::path> ResolveLinks(const std::filesystem::path& path) {
    constexpr int kMaxLinks = 40;  // as the kernel allows before ELOOP
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    if (failure) return Failure::Because(Reason("cannot create file", failure.value()));
    // Resolved holds no link, so ".." is its lexical parent.
    std::filesystem::path resolved = absolute.root_path();
    const std::filesystem::path relative = absolute.relative_path();
    std::deque<std::filesystem::path> pending(relative.begin(), relative.end());
    int links = 0;
    while (!pending.empty()) {
        const std::filesystem::path part = std::move(pending.front());
        pending.pop_front();
        if (part.empty()) {
            // A trailing slash: the path names a folder.
            if (pending.empty()) resolved /= "";
            continue;
        }
        if (part == ".") continue;
        if (part == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        const std::filesystem::path next = resolved / part;
        struct stat link {};
        const bool found = ::lstat(next.c_str(), &link) == 0;
        if (!found || !S_ISLNK(link.st_mode)) {
            resolved = next;
            if (found && S_ISDIR(link.st_mode)) continue;
            // Beyond what is missing or no folder, nothing is resolved: the
            // rest is kept as given, for the kernel to judge.
            for (const std::filesystem::path& rest : pending) resolved /= rest;
            break;
        }
        if (++links > kMaxLinks) return Failure::Because(Reason("cannot follow link", ELOOP));
        struct stat folder {};
        if (::stat(resolved.c_str(), &folder) != 0) return Failure::Because(Reason("cannot follow link", errno));
        if (!TrustedIn(folder, link)) {
            return Failure::Because("cannot follow link: owned by another user in a shared folder");
        }
        const std::filesystem::path target = std::filesystem::read_symlink(next, failure);
        if (failure) return Failure::Because(Reason("cannot follow link", failure.value()));
        if (target.is_absolute()) resolved = target.root_path();
        const std::filesystem::path targetParts = target.relative_path();
        pending.insert(pending.begin(), targetParts.begin(), targetParts.end());
    }
    return resolved;
}

// A file held open until the object goes.
class PinnedFile {
public:
    explicit PinnedFile(int openFd) : fd(openFd) {}
    ~PinnedFile() {
        if (fd >= 0) ::close(fd);
    }
    PinnedFile(const PinnedFile&) = delete;
    PinnedFile& operator=(const PinnedFile&) = delete;

    int Fd() const { return fd; }

private:
    int fd;
};

// Gives create a fresh temporary name next to the target, trying others
// while the name is taken. Returns what create returns, -1 with errno on
// failure; temporary holds the name only when create succeeded with it.
template <typename Create>
int WithFreshName(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& temporary,
                  Create create) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / TemporaryNameFor(name);
        const int result = create(temporary);
        if (result >= 0) return result;
        if (errno != EEXIST) break;
    }
    const int failure = errno;
    temporary.clear();
    errno = failure;
    return -1;
}

// Creates a new temporary file next to the target. The umask decides the
// permissions among those of mode, as for any newly created file.
int CreateNamedFile(const std::filesystem::path& folder, const std::string& name, mode_t mode,
                    std::filesystem::path& temporary) {
    return WithFreshName(folder, name, temporary, [mode](const std::filesystem::path& candidate) {
        return ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    });
}

std::string OpenFilePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Creates a file without a name in folder, so that a save killed half-way
// leaves nothing behind. Returns -1 with errno on failure; unsupported tells
// that the file system cannot do it, or that /proc, through which the file
// gets its name at the end, is missing, and a named file must do instead.
int CreateNamelessFile(const std::filesystem::path& folder, mode_t mode, bool& unsupported) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) {
        unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return -1;
    }
    struct stat info {};
    unsupported = ::stat(OpenFilePath(fd).c_str(), &info) != 0;
    if (unsupported) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Links the nameless file open as fd into folder under a fresh temporary name.
// linkat cannot replace the target, hence the detour through that name.
bool NameFile(int fd, const std::filesystem::path& folder, const std::string& name, std::filesystem::path& temporary) {
    const std::string source = OpenFilePath(fd);
    return WithFreshName(folder, name, temporary, [&source](const std::filesystem::path& candidate) {
               return ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW);
           }) == 0;
}

// Permission bits are kept where the file system can hold them: FAT, as on
// USB sticks and SD cards, has none (FUSE mounts answer ENOSYS, the kernel's
// EPERM for modes it cannot hold).
bool KeepsNoPermissions(int errorNumber) {
    return errorNumber == ENOSYS || errorNumber == EPERM || errorNumber == ENOTSUP;
}

// Returns 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int SyncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Writes data over the whole of the open file and flushes it to disk.
// Returns 0 or the errno of the failing step.
int Rewrite(int fd, std::string_view data) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
    if (const int failure = WriteAll(fd, data)) return failure;
    if (::ftruncate(fd, static_cast<off_t>(data.size())) != 0) return errno;
    return SyncFile(fd);
}

// A writable file in a folder the user cannot write (a shared folder that
// is read-only to him) cannot be replaced by a new file.
bool FolderRefusesNewFiles(int errorNumber) { return errorNumber == EACCES || errorNumber == EPERM; }

// Nor can a file mounted over another (EBUSY), or another user's writable
// file in a sticky folder (EPERM).
bool FileCannotBeReplaced(int errorNumber) {
    return errorNumber == EBUSY || errorNumber == EPERM || errorNumber == EACCES;
}

// Opens for writing in place the file that was checked before the save
// began, and nothing else: whoever may change the folder can swap the file
// for a named pipe that would block the save for good, for a device, a link
// or another file in the meantime. Opening never waits; the file opened
// must still be that regular file. Returns the open file or why not.
Outcome<int> OpenCheckedFile(const std::filesystem::path& target, const struct stat& checked) {
    const std::string_view what = "cannot write file in place";
    const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW met a link where the file was.
        if (errno == ELOOP) return Failure::Because(std::string(what) + ": the file was replaced while saving");
        return Failure::Because(Reason(what, errno));
    }
    auto refuse = [fd](std::string reason) {
        ::close(fd);
        return Failure::Because(std::move(reason));
    };
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return refuse(Reason(what, errno));
    if (!S_ISREG(opened.st_mode) || opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino)
        return refuse(std::string(what) + ": the file was replaced while saving");
    struct stat folder {};
    if (::stat(FolderOf(target).c_str(), &folder) != 0) return refuse(Reason(what, errno));
    if (!TrustedIn(folder, opened)) return refuse(std::string(what) + ": owned by another user in a shared folder");
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(Reason(what, errno));
    return fd;
}

// Writes contents into the file itself, for a file that may be written but
// not replaced. The old contents stay in memory until the new ones are on
// disk, and go back if any step fails; only a kill in the middle can leave
// the file half-written, which the safe way exists to prevent.
Outcome<void> WriteInPlace(const std::filesystem::path& target, const struct stat& checked, std::string_view contents) {
    const Outcome<int> opened = OpenCheckedFile(target, checked);
    if (!opened.ok) return opened.failure;
    const int fd = opened.value;
    const Outcome<std::string> old = ReadRest(fd);
    if (!old.ok) {
        ::close(fd);
        return Failure::Because("cannot read the file to write it in place: " + old.failure.reason);
    }
    const int failure = Rewrite(fd, contents);
    const int restoreFailure = failure != 0 ? Rewrite(fd, old.value) : 0;
    ::close(fd);
    if (failure == 0) return {};
    std::string reason = Reason("cannot write file in place", failure);
    if (restoreFailure != 0) reason += "; " + Reason("cannot restore the old contents", restoreFailure);
    return Failure::Because(reason);
}

// With a file size limit (ulimit -f) the kernel ends the process at the
// first write beyond it, in the middle of writing a file in place. Ignored
// while saving, the write fails with EFBIG instead, and the old contents go
// back as after any failed write.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved = ::sigaction(SIGXFSZ, &ignore, &previous) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (saved) ::sigaction(SIGXFSZ, &previous, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous {};
    bool saved = false;
};

// Makes the rename itself durable. A folder that cannot be opened, or a file
// system that cannot sync folders, leaves nothing to do.
int SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int result = SyncFile(fd);
    ::close(fd);
    if (result == EINVAL || result == ENOTSUP) result = 0;
    return result;
}

}  // namespace

Outcome<std::string> ReadRest(int fd, std::size_t most) {
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) return text;
        if (count < 0) {
            if (errno == EINTR) continue;
            return Failure::Because(std::strerror(errno));
        }
        text.append(buffer, static_cast<std::size_t>(count));
        if (text.size() > most) return Failure::Because(std::strerror(EFBIG));
    }
}

Outcome<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                  mode_t permissionLimit) {
    const FileSizeSignalIgnored fileSizeSignalIgnored;
    const Outcome<std::filesystem::path> resolved = ResolveLinks(path);
    if (!resolved.ok) return resolved.failure;
    const std::filesystem::path& target = resolved.value;
    if (!target.has_filename()) {
        return Failure::Because(Reason("cannot replace file", EISDIR));
    }

    // The file found here stays open (as a place in the file system only,
    // which never waits) until the save ends, so that its inode number
    // cannot pass to a file put in its place meanwhile: writing in place
    // goes on only for the file of that number.
    const PinnedFile found(::open(target.c_str(), O_PATH | O_CLOEXEC));
    struct stat existing {};
    const bool exists = found.Fd() >= 0 && ::fstat(found.Fd(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            return Failure::Because(Reason("cannot replace file", EISDIR));
        }
        if (!S_ISREG(existing.st_mode)) {
            return Failure::Because("cannot replace file: not a regular file");
        }
        // A file the user made read-only stays protected, as when it was
        // written in place.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            return Failure::Because(Reason("cannot write file", errno));
        }
    }

    const std::filesystem::path folder = FolderOf(target);
    const std::string name = target.filename().native();
    RemoveLeftoversOf(folder, name);
    // Empty as long as the file being written has no name.
    std::filesystem::path temporary;
    bool unsupported = false;
    const mode_t newFileMode = 0666 & permissionLimit;
    int fd = CreateNamelessFile(folder, newFileMode, unsupported);
    if (fd < 0 && unsupported) fd = CreateNamedFile(folder, name, newFileMode, temporary);
    if (fd < 0) {
        if (exists && FolderRefusesNewFiles(errno)) return WriteInPlace(target, existing, contents);
        return Failure::Because(Reason("cannot create file", errno));
    }
    // Tells a later save that this file's writer is still at work, until the
    // file is closed or the process ends. Where the file system has no
    // locks, the process id in the name tells it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    auto abandon = [&](std::string_view what, int errorNumber) {
        ::close(fd);
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return Failure::Because(Reason(what, errorNumber));
    };

    if (exists) {
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
            // Not permitted: the file now belongs to the user who saved it.
            // Owner and group are kept only where the system allows it
            // (root, or a group the user is in); the permission bits wherever
            // the file system holds them.
        }
        if (::fchmod(fd, existing.st_mode & 07777 & permissionLimit) != 0 && !KeepsNoPermissions(errno)) {
            return abandon("cannot set permissions", errno);
        }
    }
    if (const int failure = WriteAll(fd, contents)) return abandon("cannot write file", failure);
    if (const int failure = SyncFile(fd)) return abandon("cannot write file", failure);
    if (temporary.empty() && !NameFile(fd, folder, name, temporary)) return abandon("cannot create file", errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int failure = errno;
        if (!exists || !FileCannotBeReplaced(failure)) return abandon("cannot replace file", failure);
        ::close(fd);
        ::unlink(temporary.c_str());
        return WriteInPlace(target, existing, contents);
    }
    // Closed only now, so that the lock stays until the name is gone; the
    // contents are on disk since the sync.
    ::close(fd);

    // The new contents are in place; only their durability is in doubt here,
    // and the caller had better keep the document marked unsaved.
    if (const int failure = SyncFolder(folder)) {
        return Failure::Because(Reason("saved, but cannot flush the folder", failure));
    }
    return {};
}

}  // namespace brivon
