#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HostileFiles.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `brivon-seq check file` with a time limit: a hang ends as status 124.
Outcome Check(const fs::path& file, const fs::path& folder) {
    const fs::path out = folder / "stdout";
    const fs::path err = folder / "stderr";
    const std::string command = "timeout 30 '" + std::string(BRIVON_SEQ_PATH) + "' check '" + file.string() + "' >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(out), ReadBytes(err)};
}

TEST(HostileFilesCli, CheckRefusesOrSummarisesEveryFile) {
    const fs::path folder = fs::temp_directory_path() / ("brivon-hostile-cli-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const HostileFile& hostile : HostileFiles()) {
        SCOPED_TRACE(hostile.name);
        const fs::path file = folder / "hostile.bvq";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << hostile.bytes;
        const Outcome outcome = Check(file, folder);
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
    fs::remove_all(folder);
}

}  // namespace
