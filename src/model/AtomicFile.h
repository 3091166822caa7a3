#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "Outcome.h"

namespace brivon {

// Replaces path by contents without ever destroying the previous file: writes
// a file without a name in the same folder, flushes it to disk, gives it a
// temporary name and renames it over the target. Where the file system cannot
// create nameless files, a named temporary file is written instead. A
// temporary file that a killed save left behind is removed by the next save
// of the same target. Permission bits are kept where the file system can
// hold them. Symbolic links, of folders on the way as of the file, are
// followed and stay links, unless another user planted one in a shared
// folder such as /tmp. On failure the old file is
// unchanged, no temporary file is left, and the failure says why.
Outcome<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace brivon
