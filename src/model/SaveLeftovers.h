#pragma once

#include <filesystem>
#include <string>

namespace brivon {

// The temporary files a save writes next to its target carry a name of their
// own form: hidden, naming the target and the process that writes them, so
// that one a killed save left behind can be told from anything else.

// A fresh name of that form for a temporary file of the target named name.
std::string TemporaryNameFor(const std::string& name);

// Removes the temporary files of the target named name in folder whose
// writers are gone: files of that form, of this user, whose process no
// longer runs and which no process holds locked. Nothing else is touched,
// and a folder that cannot be read is left alone.
void RemoveLeftoversOf(const std::filesystem::path& folder, const std::string& name);

}  // namespace brivon
