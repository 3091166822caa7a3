/*
 * Whole-file read and write helpers and a folder listing, all in binary mode so that bytes pass
 * through unchanged.
 */
#include "FileBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // ASSERT in a void function returns only from WriteBytes; the failure is recorded, but the
    // test goes on.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, so both iterators are equal and the
    // result is empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // The listing leaves out "." and "..", and it throws when the folder cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
