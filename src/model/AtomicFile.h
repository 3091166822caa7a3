#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brivon {

// Replaces path by contents without ever destroying the previous file: writes
// a temporary file in the same folder, flushes it to disk and renames it over
// the target. On failure the old file is unchanged, no temporary file is left,
// error says why and the result is false.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error);

}  // namespace brivon
