/*
 * Makes a FAT image with mkfs.vfat and mounts it on the folder's fat subfolder, first through a
 * kernel loop mount and then, if that command fails, through fusefat. Each attempt is confirmed
 * with statfs, because a command's success alone is not taken as proof. The destructor unmounts
 * with the tool that matches the driver used.
 */
#include "FatMount.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/vfs.h>

#include <cstdlib>

#include "CommandRun.h"

namespace {

// Output is discarded; only an exit status of 0 from the shell counts as success.
bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

constexpr decltype(statfs::f_type) kVfatMagic = 0x4d44;      // MSDOS_SUPER_MAGIC
constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;  // FUSE_SUPER_MAGIC

// fusefat reports success also when it could not open /dev/fuse: only the
// file system found at the folder tells.
bool IsMountedAs(const std::filesystem::path& folder, decltype(statfs::f_type) magic) {
    struct statfs info {};
    // A folder with nothing mounted on it reports the type of the file system that holds it, so
    // the comparison fails.
    return ::statfs(folder.c_str(), &info) == 0 && info.f_type == magic;
}

}  // namespace

ScopedFatMount::ScopedFatMount(const std::filesystem::path& folder) : point(folder / "fat") {
    const std::filesystem::path image = folder / "fat.img";
    std::filesystem::create_directories(point);
    if (!Succeeds("mkfs.vfat -C " + ShellQuoted(image.string()) + " 8192")) {
        reason = "cannot make a FAT image: mkfs.vfat (dosfstools) is missing or failed";
        return;
    }
    // A loop mount usually needs root; fusefat is the fallback for an ordinary user.
    if (Succeeds("mount -t vfat -o loop " + ShellQuoted(image.string()) + " " + ShellQuoted(point.string()))) {
        driver = "vfat";
        mounted = IsMountedAs(point, kVfatMagic);
    } else if (Succeeds("fusefat -o rw+ " + ShellQuoted(image.string()) + " " + ShellQuoted(point.string()))) {
        driver = "fusefat";
        mounted = IsMountedAs(point, kFuseMagic);
    }
    // This also covers a mount command that succeeded without leaving the expected file system at
    // the folder.
    if (!mounted) {
        reason =
            "cannot mount a FAT image: the kernel has no vfat here, and fusefat is missing or cannot reach "
            "/dev/fuse";
    }
}

ScopedFatMount::~ScopedFatMount() {
    // Nothing is unmounted when nothing was mounted; the image file and folder stay in either
    // case.
    if (!mounted) return;
    // A FUSE mount of an ordinary user is his to unmount through fusermount.
    const bool unmounted = driver == "fusefat" ? Succeeds("fusermount -u " + ShellQuoted(point.string()))
                                               : ::umount2(point.c_str(), 0) == 0;
    // A lazy detach is the last resort, so later removal of the folder is not blocked; the failure
    // is still recorded.
    if (!unmounted) {
        ADD_FAILURE() << "cannot unmount " << point;
        ::umount2(point.c_str(), MNT_DETACH);
    }
}
