#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CommandRun.h"
#include "FileBytes.h"
#include "HostileFiles.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs `brivon-seq check file` with a time limit: a hang ends as status 124.
CommandOutcome Check(const fs::path& file, const fs::path& folder) {
    return RunCommand({"timeout", "30", BRIVON_SEQ_PATH, "check", file.string()}, folder);
}

TEST(HostileFilesCli, CheckRefusesOrSummarisesEveryFile) {
    const TempFolder folder;
    for (const HostileFile& hostile : HostileFiles()) {
        SCOPED_TRACE(hostile.name);
        const fs::path file = folder / "hostile.bvq";
        WriteBytes(file, hostile.bytes);
        const CommandOutcome outcome = Check(file, folder.Path());
        if (hostile.loads) {
            EXPECT_EQ(outcome.status, hostile.checkStatus) << outcome.err;
            EXPECT_NE(outcome.out.find("output 0: starts OFF, " + std::to_string(hostile.output0Changes) + " change"),
                      std::string::npos)
                << outcome.out;
            EXPECT_EQ(outcome.err, "");
        } else {
            EXPECT_EQ(outcome.status, hostile.checkStatus) << "1 is a refused file; 124 a hang, -1 a crash";
            const std::string prefix = "brivon-seq: " + file.string() + ": line ";
            EXPECT_TRUE(outcome.err.starts_with(prefix)) << outcome.err;
            EXPECT_LT(outcome.err.size(), 200u) << "the reason is one short line";
            EXPECT_EQ(outcome.out, "");
        }
    }
}

}  // namespace
