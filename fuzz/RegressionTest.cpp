// Replays the seed inputs of each fuzz target (seeds/<target>/) and every
// input that once made it fail (regressions/<target>/) through its checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "TimeValue.h"

namespace brivon::fuzz {
namespace {

// One parameter of the suite: the folder name under both seeds/ and regressions/, and the check
// its files go through. PrintTo makes gtest show the folder name in messages instead of the
// struct's raw bytes.
struct Target {
    const char* folder;
    Check check;
    friend void PrintTo(const Target& target, std::ostream* out) { *out << target.folder; }
};

// Binary mode keeps every byte as saved, carriage returns included, so the check sees the same
// bytes the fuzzer saved.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzRegression : public testing::TestWithParam<Target> {
protected:
    // Every check expects the one-second time step, which the program and PrepareFuzzing both set
    // first.
    void SetUp() override { SetTimeStep(kSecondStepMs); }
};

TEST_P(FuzzRegression, EveryKeptInputPassesTheChecks) {
    int replayed = 0;
    for (const char* kept : {"seeds", "regressions"}) {
        const std::filesystem::path folder = std::filesystem::path(BRIVON_FUZZ_INPUTS) / kept / GetParam().folder;
        // A missing folder is skipped; the count at the end still fails the test when neither
        // folder holds any input.
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            std::string found;
            // All broken invariants of one file are joined into a single string, so one failure
            // lists them all, under the file path that SCOPED_TRACE adds.
            for (const std::string& problem : GetParam().check(ReadBytes(entry.path()))) found += problem + "\n";
            EXPECT_EQ(found, "");
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0) << "no inputs kept for " << GetParam().folder;
}

// The name generator makes each folder the test's name, e.g.
// Targets/FuzzRegression.EveryKeptInputPassesTheChecks/time_text; gtest accepts only letters,
// digits and underscores there, which these folder names keep.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression,
                         testing::Values(Target{"sequence_file", CheckSequenceFile},
                                         Target{"change_table", CheckChangeTable}, Target{"time_text", CheckTimeText},
                                         Target{"program_decoder", CheckProgram}),
                         [](const testing::TestParamInfo<Target>& target) { return std::string(target.param.folder); });

}  // namespace
}  // namespace brivon::fuzz
