#pragma once

#include <filesystem>
#include <string>

// A small FAT file system, as on a USB stick or an SD card, made in an image
// file and mounted inside folder for the lifetime of the object: by the
// kernel through a loop device where it has FAT, else through fusefat. FAT
// keeps no owners or permission bits and has no nameless files. Mounted()
// says whether it worked and Reason() why not.
class ScopedFatMount {
public:
    explicit ScopedFatMount(const std::filesystem::path& folder);
    ~ScopedFatMount();
    ScopedFatMount(const ScopedFatMount&) = delete;
    ScopedFatMount& operator=(const ScopedFatMount&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& Reason() const { return reason; }
    // Where the file system is mounted.
    const std::filesystem::path& Path() const { return point; }
    // "vfat" or "fusefat", as it was mounted.
    const std::string& Driver() const { return driver; }

private:
    std::filesystem::path point;
    bool mounted = false;
    std::string reason;
    std::string driver;
};
