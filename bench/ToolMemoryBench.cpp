// Peak memory and time of brivon-seq's commands on one large generated
// sequence file, each command run in a child of its own and measured by
// wait4. Run by hand:
//   build/bench/tool_memory_bench [CHANGES]     (2,000,000 by default)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "SequenceFile.h"
#include "TimeValue.h"

namespace {

namespace fs = std::filesystem;
using brivon::Sequence;
using brivon::TimeValue;

// A 4-output sequence with distinct whole-second changes spread over its
// outputs on a cycle of 4,000,000 s, as the editor writes it.
Sequence SequenceWithChanges(std::uint32_t changes) {
    constexpr std::uint32_t kCycleSeconds = 4000000;
    Sequence sequence = Sequence::ForDevice(0, TimeValue(kCycleSeconds * 1000));
    std::mt19937 random(1);
    std::vector<TimeValue> times[4];
    for (std::uint32_t i = 0; i < changes; ++i) {
        // The 64-bit product is needed because i * 3,999,999 passes the uint32 limit once i
        // reaches about 1,074. With 2,000,000 changes, i=0 gives 1 s and i=1 gives 2 s.
        const auto second = static_cast<std::uint32_t>(1 + std::uint64_t{i} * (kCycleSeconds - 1) / changes);
        times[random() % 4].emplace_back(second * 1000);
    }
    for (std::size_t output = 0; output < 4; ++output) sequence.outputs[output].AssignChanges(times[output]);
    return sequence;
}

// status stays -1 when the fork or the wait fails, or when the child did not exit normally.
// peakKilobytes is the child's peak resident size from ru_maxrss.
struct Measured {
    int status = -1;
    long peakKilobytes = 0;
    double seconds = 0;
};

// Runs brivon-seq with args, its standard output going to output.
Measured Measure(const std::vector<std::string>& args, const fs::path& output) {
    // The clock starts before fork, so seconds include the fork and exec as well as the command.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Only the duplicate made by dup2 on standard output survives execv, because O_CLOEXEC
        // closes the original descriptor. The output file is truncated first.
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(126);
        // The child exits with 126 when the output cannot be opened or redirected, and with 127
        // when execv returns.
        std::vector<char*> argv{const_cast<char*>(BRIVON_SEQ_PATH)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(BRIVON_SEQ_PATH, argv.data());
        ::_exit(127);
    }
    Measured measured;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child alone, so each command's peak is measured apart from the
    // others.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return measured;
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    measured.peakKilobytes = usage.ru_maxrss;
    return measured;
}

double Megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

std::string WholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    brivon::SetTimeStep(brivon::kSecondStepMs);
    const std::uint32_t changes = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 2000000;
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a literal
    // pointer.
    char pattern[] = "/tmp/brivon-memory-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path folder = pattern;
    const fs::path file = folder / "large.bvq";
    const fs::path table = folder / "large.csv";
    {
        std::ofstream out(file, std::ios::binary);
        out << brivon::WriteSequenceText(SequenceWithChanges(changes));
    }
    // Commands that write their result to a named file, or whose printed output is not kept, print
    // to /dev/null.
    const fs::path discarded = "/dev/null";

    std::printf("a sequence file of %u changes, %.1f MB\n\n", changes,
                Megabytes(static_cast<double>(fs::file_size(file))));
    std::printf("%-26s %6s %12s %9s %10s\n", "command", "status", "peak RSS MB", "x check", "seconds");
    // Order matters here. check runs first, so its peak is the base of the x check column. table
    // writes large.csv before import reads it.
    const struct {
        const char* name;
        std::vector<std::string> args;
        fs::path output;
    } commands[] = {
        {"check", {"check", file}, discarded},
        {"table (CSV)", {"table", file}, table},
        {"table --format text", {"table", file, "--format", "text"}, discarded},
        {"import (of that CSV)", {"import", table, "-o", folder / "imported.bvq"}, discarded},
        {"normalize", {"normalize", file, folder / "normalized.bvq"}, discarded},
    };
    long checkPeak = 0;
    for (const auto& command : commands) {
        const Measured measured = Measure(command.args, command.output);
        // The first command that reports a nonzero peak becomes the base for every later ratio.
        if (checkPeak == 0) checkPeak = measured.peakKilobytes;
        std::printf("%-26s %6d %12.1f %9.2f %10.2f\n", command.name, measured.status,
                    Megabytes(static_cast<double>(measured.peakKilobytes) * 1024.0),
                    static_cast<double>(measured.peakKilobytes) / static_cast<double>(checkPeak), measured.seconds);
    }
    // Both files are read whole and compared byte for byte, so import is judged against
    // normalize's output of the same sequence.
    const bool same = WholeFile(folder / "imported.bvq") == WholeFile(folder / "normalized.bvq");
    std::printf("\nthe CSV table: %.1f MB; import wrote %s\n", Megabytes(static_cast<double>(fs::file_size(table))),
                same ? "the file normalize writes" : "ANOTHER FILE than normalize");
    // Removing the temporary folder also removes the generated file, the CSV, and both written
    // sequences.
    fs::remove_all(folder);
    return 0;
}
