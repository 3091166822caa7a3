#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "FileBytes.h"
#include "SequenceFile.h"
#include "TempFolder.h"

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

// A fixture that runs the tool in a temporary folder of its own.
class ToolTest : public testing::Test {
protected:
    CommandOutcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        return RunTool(args, folder.Path(), input);
    }

    // sequence saved in folder as the editor writes it; the file's path.
    std::string Saved(const Sequence& sequence, const std::string& name = "sequence.bvq") {
        const std::string path = (folder / name).string();
        WriteBytes(path, WriteSequenceText(sequence));
        return path;
    }

    TempFolder folder;
};

// A usage error: status 2, nothing on standard output, and on standard
// error three lines: the problem, the usage line of the command at hand
// (of the tool when no command is known), and where to read more about it.
inline void ExpectUsageError(const CommandOutcome& outcome, const std::string& problem) {
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    const std::string start = "brivon-seq: " + problem + "\n";
    ASSERT_TRUE(outcome.err.starts_with(start)) << outcome.err;
    const std::string rest = outcome.err.substr(start.size());
    const std::size_t end = rest.find('\n');
    ASSERT_NE(end, std::string::npos) << outcome.err;
    const std::string usage = rest.substr(0, end + 1);
    if (usage == kUsageLine) {
        EXPECT_EQ(rest.substr(end + 1), "Try 'brivon-seq --help'.\n");
        return;
    }
    const std::string prefix = "usage: brivon-seq ";
    ASSERT_TRUE(usage.starts_with(prefix)) << outcome.err;
    const std::string command = usage.substr(prefix.size(), usage.find_first_of(" \n", prefix.size()) - prefix.size());
    EXPECT_EQ(rest.substr(end + 1), "Try 'brivon-seq help " + command + "'.\n") << outcome.err;
}

}  // namespace brivon
