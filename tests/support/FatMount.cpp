#include "FatMount.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "CommandRun.h"

namespace {

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

ScopedFatMount::ScopedFatMount(const std::filesystem::path& folder) : point(folder / "fat") {
    const std::filesystem::path image = folder / "fat.img";
    std::filesystem::create_directories(point);
    if (!Succeeds("mkfs.vfat -C " + ShellQuoted(image.string()) + " 8192")) {
        reason = "cannot make a FAT image: mkfs.vfat (dosfstools) is missing or failed";
        return;
    }
    if (Succeeds("mount -t vfat -o loop " + ShellQuoted(image.string()) + " " + ShellQuoted(point.string()))) {
        driver = "vfat";
    } else if (Succeeds("fusefat -o rw+ " + ShellQuoted(image.string()) + " " + ShellQuoted(point.string()))) {
        driver = "fusefat";
    } else {
        reason = "cannot mount a FAT image: the kernel has no vfat here and fusefat is missing or failed";
        return;
    }
    mounted = true;
}

ScopedFatMount::~ScopedFatMount() {
    if (mounted && ::umount2(point.c_str(), 0) != 0) {
        ADD_FAILURE() << "cannot unmount " << point << ": " << std::strerror(errno);
        ::umount2(point.c_str(), MNT_DETACH);
    }
}
