#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

TempFolder::TempFolder() {
    // mkdtemp picks a name no other test process holds, even one running at the same time.
    std::string pattern = (std::filesystem::temp_directory_path() / "brivon-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary folder";
    folder = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
