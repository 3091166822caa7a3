#include "SaveLeftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <random>
#include <string_view>

namespace brivon {

namespace {

constexpr std::string_view kMarker = ".brivon-save-";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The target's name as it appears in its temporary names. A name too long
// to fit within NAME_MAX together with the rest stands in as its hash.
std::string TargetPart(const std::string& name) {
    constexpr std::size_t kLongestName = 200;
    if (name.size() <= kLongestName) return name;
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    char digits[17] = {};
    std::to_chars(digits, digits + 16, hash, 16);
    return "long-name-" + std::string(digits);
}

std::string Prefix(const std::string& name) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + string at -O3.
    std::string prefix = ".";
    prefix += TargetPart(name);
    prefix += kMarker;
    return prefix;
}

// The writer's process id in a temporary name of the target with prefix,
// or 0 when the name is not of that form.
pid_t WriterOf(std::string_view entry, const std::string& prefix) {
    if (!entry.starts_with(prefix)) return 0;
    entry.remove_prefix(prefix.size());
    const std::size_t dash = entry.find('-');
    if (dash == std::string_view::npos || entry.size() - dash - 1 != kRandomLength) return 0;
    if (entry.substr(dash + 1).find_first_not_of(kAlphabet) != std::string_view::npos) return 0;
    pid_t writer = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + dash, writer);
    if (error != std::errc() || end != entry.data() + dash || writer <= 0) return 0;
    return writer;
}

bool ProcessIsGone(pid_t process) { return ::kill(process, 0) != 0 && errno == ESRCH; }

// Removes entry of the open folder if it is a leftover file of this user
// that no process holds locked: a live writer keeps its file locked.
void RemoveIfAbandoned(int folder, const char* entry) {
    const int fd = ::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        ::unlinkat(folder, entry, 0);
    }
    ::close(fd);
}

}  // namespace

std::string TemporaryNameFor(const std::string& name) {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string random(kRandomLength, ' ');
    for (char& c : random) c = kAlphabet[pick(generator)];
    return Prefix(name) + std::to_string(::getpid()) + "-" + random;
}

void RemoveLeftoversOf(const std::filesystem::path& folder, const std::string& name) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    const std::string prefix = Prefix(name);
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t writer = WriterOf(entry->d_name, prefix);
        if (writer != 0 && ProcessIsGone(writer)) RemoveIfAbandoned(::dirfd(listing), entry->d_name);
    }
    ::closedir(listing);
}

}  // namespace brivon
