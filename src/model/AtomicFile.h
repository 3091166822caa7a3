#pragma once

#include <sys/types.h>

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
// folder such as /tmp. On failure the old file is unchanged, no temporary
// file is left, and the failure says why.
//
// A file that may be written but not replaced (in a folder the user cannot
// write, or mounted over another file) is written in place instead, its old
// contents kept until the new ones are on disk and restored on failure,
// also when a file size limit stops the write. Only the regular file found
// at the start is written so: one swapped meanwhile (for a named pipe, a
// link or another file) is left alone, and so is another user's file in a
// shared folder.
//
// The file has at most the permission bits of permissionLimit: a new file
// those of them that the umask allows, a replaced one those of the old file.
Outcome<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                  mode_t permissionLimit = 07777);

// What is left to read of the open file fd, or why it cannot be read: the
// system's text for the errno of a failed read, or for EFBIG beyond most bytes.
Outcome<std::string> ReadRest(int fd, std::size_t most = std::string::npos);

}  // namespace brivon
