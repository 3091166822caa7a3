#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandRun.h"

namespace brivon {

// The line a usage error prints after its problem.
inline const std::string kUsageLine = "usage: brivon-seq COMMAND ARGUMENTS\n";

// Runs the built brivon-seq with args, as a script does, in folder.
inline CommandOutcome RunTool(const std::vector<std::string>& args, const std::filesystem::path& folder,
                              const std::string& input = "") {
    std::vector<std::string> command{BRIVON_SEQ_PATH};
    command.insert(command.end(), args.begin(), args.end());
    return RunCommand(command, folder, input);
}

// A usage error: status 2, nothing on standard output, the problem and
// then the usage on standard error.
inline void ExpectUsageError(const CommandOutcome& outcome, const std::string& problem) {
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("brivon-seq: " + problem + "\n" + kUsageLine)) << outcome.err;
}

}  // namespace brivon
