#pragma once

#include <filesystem>
#include <set>
#include <string>

// Writes bytes as the whole file, replacing what it held; a failed write fails the test.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The whole file, byte for byte; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Names of the entries of a folder (hidden ones included).
std::set<std::string> FolderEntries(const std::filesystem::path& folder);
