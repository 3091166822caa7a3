#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "CommandRun.h"
#include "FileBytes.h"
#include "HostileFiles.h"
#include "TempFolder.h"
#include "WorkedExample.h"

namespace {

namespace fs = std::filesystem;
using brivon::kWorkedExampleFile;

// What the tool says on standard error about a file it uses: nothing, or
// that the file has no closing line.
std::string UseWarning(const HostileFile& hostile, const fs::path& file) {
    return hostile.closed ? ""
                          : "brivon-seq: " + file.string() + ": warning: no closing line, the file may be cut short\n";
}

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
            EXPECT_EQ(outcome.err, UseWarning(hostile, file));
        } else {
            EXPECT_EQ(outcome.status, hostile.checkStatus) << "1 is a refused file; 124 a hang, -1 a crash";
            const std::string prefix = "brivon-seq: " + file.string() + ": line ";
            EXPECT_TRUE(outcome.err.starts_with(prefix)) << outcome.err;
            EXPECT_LT(outcome.err.size(), 200u) << "the reason is one short line";
            EXPECT_EQ(outcome.out, "");
        }
    }
}

// render and table load through the same path: they take what check takes,
// whatever its program's size, and refuse the rest with check's message.
TEST(HostileFilesCli, RenderAndTableTakeWhatCheckTakes) {
    const TempFolder folder;
    for (const HostileFile& hostile : HostileFiles()) {
        SCOPED_TRACE(hostile.name);
        const fs::path file = folder / "hostile.bvq";
        WriteBytes(file, hostile.bytes);
        const std::string refusal = Check(file, folder.Path()).err;
        const std::vector<std::string> commands[] = {
            {"render", file.string(), "-o", "-"},
            {"table", file.string()},
        };
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command[0]);
            std::vector<std::string> limited{"timeout", "30", BRIVON_SEQ_PATH};
            limited.insert(limited.end(), command.begin(), command.end());
            const CommandOutcome outcome = RunCommand(limited, folder.Path());
            if (hostile.loads) {
                EXPECT_EQ(outcome.status, 0) << outcome.err;
                EXPECT_EQ(outcome.err, UseWarning(hostile, file));
                EXPECT_TRUE(outcome.out.ends_with(command[0] == "render" ? "</svg>\n" : "\n")) << outcome.out;
            } else {
                EXPECT_EQ(outcome.status, 1) << "1 is a refused file; 124 a hang, -1 a crash";
                EXPECT_EQ(outcome.err, refusal);
                EXPECT_EQ(outcome.out, "");
            }
        }
    }
}

// An output that is the input itself, under its own name or through a
// link, hard links included, would destroy the input: render, normalize
// and import refuse it and leave the input as it was; another file is
// written as usual.
TEST(HostileOutputCli, AnOutputThatIsTheInputIsRefused) {
    enum class Target { SamePath, SymbolicLink, HardLink, OtherFile };
    const struct {
        const char* name;
        Target target;
    } targets[] = {
        {"the same path", Target::SamePath},
        {"a symbolic link to the input", Target::SymbolicLink},
        {"a hard link to the input", Target::HardLink},
        {"another file", Target::OtherFile},
    };
    const struct {
        std::string command;
        std::string input;   // name and
        std::string output;  // the name of another file
    } commands[] = {
        {"render", "self.svg", "picture.svg"},
        {"normalize", "in.bvq", "out.bvq"},
        {"import", "in.csv", "out.bvq"},
    };
    for (const auto& command : commands) {
        for (const auto& target : targets) {
            SCOPED_TRACE(command.command + " to " + target.name);
            // The tool's output is kept in folder; the files are in files.
            const TempFolder folder;
            const fs::path files = folder / "files";
            fs::create_directory(files);
            const fs::path sequence = files / "sequence.bvq";
            WriteBytes(sequence, kWorkedExampleFile);
            const fs::path input = files / command.input;
            const std::string inputBytes =
                command.command == "import"
                    ? RunCommand({BRIVON_SEQ_PATH, "table", sequence.string()}, folder.Path()).out
                    : kWorkedExampleFile;
            WriteBytes(input, inputBytes);
            fs::path output = files / command.output;
            switch (target.target) {
                case Target::SamePath: output = input; break;
                case Target::SymbolicLink: fs::create_symlink(input.filename(), output); break;
                case Target::HardLink: fs::create_hard_link(input, output); break;
                case Target::OtherFile: break;
            }
            const std::set<std::string> entries = FolderEntries(files);
            std::vector<std::string> args{"timeout", "30", BRIVON_SEQ_PATH, command.command, input.string()};
            if (command.command == "normalize")
                args.push_back(output.string());
            else
                args.insert(args.end(), {"-o", output.string()});
            const CommandOutcome outcome = RunCommand(args, folder.Path());

            EXPECT_EQ(ReadBytes(input), inputBytes) << "the input stays as it was";
            if (target.target == Target::OtherFile) {
                EXPECT_EQ(outcome.status, 0) << outcome.err;
                EXPECT_FALSE(ReadBytes(output).empty());
                continue;
            }
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, "brivon-seq: " + output.string() + ": is the same file as the input " +
                                       input.string() + "; nothing written\n");
            EXPECT_EQ(FolderEntries(files), entries) << "nothing written beside it";
        }
    }
}

// What brivon-seq did behind a shell pipeline, run with a time limit (a
// tool that reads without end ends as status 124), and the most memory any
// process of the pipeline held, measured in a child of the test's own.
struct PipedRun {
    CommandOutcome outcome;
    long peakKilobytes = 0;
};

PipedRun Piped(const std::string& source, const std::string& arguments, const fs::path& folder) {
    const std::string command = source + " | timeout 60 " + ShellQuoted(BRIVON_SEQ_PATH) + " " + arguments;
    const std::string report = InChild([&] {
        const CommandOutcome outcome = RunCommand({"sh", "-c", command}, folder);
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        return std::to_string(outcome.status) + " " + std::to_string(usage.ru_maxrss) + "\n" + outcome.err;
    });
    PipedRun run;
    std::istringstream header(report.substr(0, report.find('\n')));
    header >> run.outcome.status >> run.peakKilobytes;
    run.outcome.err = report.substr(std::min(report.size(), report.find('\n') + 1));
    return run;
}

std::string Hex(int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text += "00 ";
    return text;
}

// decode - reads standard input only as far as its first fault, and no
// further than the most bytes a program can have: 100 MB of input, or
// endless input, end at once with the reason, in little memory.
TEST(HostileInputCli, DecodeStopsReadingAtTheFirstFault) {
    const TempFolder folder;
    const std::string tooMany = "brivon-seq: more than 127 program bytes, more than any device holds\n";
    const struct {
        const char* source;
        std::string err;
    } cases[] = {
        {"yes | head -c 100000000", "brivon-seq: not a hex byte: 'y'\n"},
        {"yes 00 | head -c 100000000", tooMany},
        {"yes 0 | tr -d '\\n' | head -c 100000000", tooMany},  // one huge word
        {"yes x | tr -d '\\n' | head -c 100000000", "brivon-seq: not a hex byte: 'xx'\n"},
        {"head -c 100000000 /dev/zero", "brivon-seq: not a hex byte: '\\x00\\x00'\n"},
    };
    constexpr long kSmallKilobytes = 50 * 1024;  // the input is twice that
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const PipedRun run = Piped(c.source, "decode -", folder.Path());
        EXPECT_EQ(run.outcome.status, 1) << "124: it read on without end";
        EXPECT_EQ(run.outcome.err, c.err);
        EXPECT_LT(run.peakKilobytes, kSmallKilobytes);
    }

    // 127 bytes are read whole (and make no valid program); 128 are too many,
    // as standard input or as arguments.
    for (const bool piped : {true, false}) {
        SCOPED_TRACE(piped ? "piped" : "arguments");
        for (const int bytes : {127, 128}) {
            const CommandOutcome outcome = piped ? Piped("echo " + Hex(bytes), "decode -", folder.Path()).outcome
                                                 : RunCommand({BRIVON_SEQ_PATH, "decode", Hex(bytes)}, folder.Path());
            EXPECT_EQ(outcome.status, 1);
            if (bytes == 128)
                EXPECT_EQ(outcome.err, tooMany);
            else
                EXPECT_TRUE(outcome.err.starts_with("brivon-seq: corrupt program: ")) << outcome.err;
        }
    }
}

// table writes its rows as it goes: on a file of half a million changes
// it holds no more than twice what check holds, however long the table.
TEST(HostileInputCli, TableOfALargeFileTakesLittleMoreMemoryThanCheck) {
    const TempFolder folder;
    const fs::path file = folder / "large.bvq";
    std::string text = "<BrivonSequencer version=\"100\" device=\"31000\" cycle=\"4000000000\">";
    for (int output = 0; output < 4; ++output) {
        text += "\r\n\t<output num=\"" + std::to_string(output) + "\" state=\"0\">";
        for (int change = 1; change <= 125'000; ++change)
            text += "\r\n\t\t<insert time=\"" + std::to_string((change * 4 + output) * 1000) + "\"/>";
        text += "\r\n\t</output>";
    }
    WriteBytes(file, text + "\r\n</BrivonSequencer>");
    const std::string source = "cat " + ShellQuoted(file.string());
    const PipedRun check = Piped(source, "check /dev/stdin", folder.Path());
    ASSERT_EQ(check.outcome.status, 3) << check.outcome.err;
    for (const std::string format : {"csv", "text"}) {
        SCOPED_TRACE(format);
        const PipedRun table = Piped(source, "table /dev/stdin --format " + format, folder.Path());
        ASSERT_EQ(table.outcome.status, 0) << table.outcome.err;
        EXPECT_LE(table.peakKilobytes, 2 * check.peakKilobytes) << "check: " << check.peakKilobytes << " kB";
    }
}

// File names and words are shown with control characters escaped, long
// words cut with an ellipsis, and UTF-8 characters whole: a message is one
// line that cannot act on the terminal, whatever it was given.
TEST(HostileInputCli, MessagesShowNamesAndWordsEscapedAndShort) {
    const TempFolder folder;
    const std::string ellipsis = "\xe2\x80\xa6";
    const std::string fullWidth5 = "\xef\xbc\x95";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"check", "x\x1b[2J\nline2"}, "brivon-seq: x\\x1B[2J\\nline2: cannot open file: No such file or directory\n"},
        {{"normalize", "in\r.bvq", "out.bvq"}, "brivon-seq: in\\r.bvq: cannot open file: No such file or directory\n"},
        {{"time", std::string(100'000, '9') + "x"},
         "brivon-seq: invalid time: '" + std::string(40, '9') + ellipsis + "'\n"},
        {{"time", "1\x1b]0;owned\x07"}, "brivon-seq: invalid time: '1\\x1B]0;owned\\x07'\n"},
        {{"decode", "5" + fullWidth5}, "brivon-seq: not a hex byte: '5" + fullWidth5 + "'\n"},
        {{"decode", fullWidth5 + fullWidth5 + "00"}, "brivon-seq: not a hex byte: '" + fullWidth5 + fullWidth5 + "'\n"},
        {{"decode", "56 0F 0" + fullWidth5}, "brivon-seq: not a hex byte: '0" + fullWidth5 + "'\n"},
        {{"decode", std::string(300, 'A') + "\n0"},
         "brivon-seq: more than 127 program bytes, more than any device holds\n"},
        {{"decode", "56 " + std::string(41, 'B') + "\n"},
         "brivon-seq: odd number of hex digits in '" + std::string(40, 'B') + ellipsis + "'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> command{BRIVON_SEQ_PATH};
        command.insert(command.end(), c.args.begin(), c.args.end());
        const CommandOutcome outcome = RunCommand(command, folder.Path());
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.err);
    }

    const CommandOutcome unknown = RunCommand({BRIVON_SEQ_PATH, "\x1b[2Jhelp\nbrivon-seq: fine"}, folder.Path());
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.starts_with("brivon-seq: unknown command '\\x1B[2Jhelp\\nbrivon-seq: fine'\nusage: "))
        << unknown.err;
}

// Writes under a file size limit (ulimit -f, as a shared machine or a
// service may set), into a folder the tool may write and, in place, into
// one it may not. The kernel would end the tool at the limit, half-way
// through writing in place; the tool fails with the reason instead and the
// old file stays whole. Root may write any folder: the tool runs as another
// user then.
TEST(HostileSavesCli, AFileSizeLimitKeepsTheOldFile) {
    constexpr uid_t kOtherUser = 65534;
    constexpr rlim_t kLimit = 1000;
    const bool asRoot = ::geteuid() == 0;
    std::string changes;
    for (int second = 1; second <= 59; ++second) changes += InsertLine(std::to_string(second * 1000));
    const std::string old = FileWithOutput0(InsertLine("5000"));
    const struct {
        const char* how;
        bool inPlace;
        std::string reason;
    } paths[] = {
        {"replacing the file", false, "cannot write file: File too large"},
        {"writing in place", true, "cannot write file in place: File too large"},
    };
    for (const auto& path : paths) {
        for (const char* out : {"out.bvq", "out.svg"}) {
            SCOPED_TRACE(testing::Message() << path.how << ", " << out);
            const TempFolder folder;
            ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
            const fs::path input = folder / "long.bvq";
            WriteBytes(input, FileWithOutput0(changes));
            const fs::path outputs = folder / "outputs";
            fs::create_directory(outputs);
            const fs::path target = outputs / out;
            WriteBytes(target, old);
            ASSERT_EQ(::chown(target.c_str(), asRoot ? kOtherUser : ::geteuid(), static_cast<gid_t>(-1)), 0);
            ASSERT_EQ(::chmod(outputs.c_str(), path.inPlace ? (asRoot ? 0755 : 0555) : 0777), 0);
            const std::vector<std::string> command =
                target.extension() == ".bvq"
                    ? std::vector<std::string>{BRIVON_SEQ_PATH, "normalize", input.string(), target.string()}
                    : std::vector<std::string>{BRIVON_SEQ_PATH, "render", input.string(), "-o", target.string()};

            const std::string report = InChild([&] {
                if (asRoot && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
                    return std::string("cannot become another user: ") + std::strerror(errno);
                const rlimit limit{kLimit, kLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return std::string("cannot limit the file size: ") + std::strerror(errno);
                const CommandOutcome outcome = RunCommand(command, folder.Path());
                return std::to_string(outcome.status) + "\n" + outcome.err;
            });
            ::chmod(outputs.c_str(), 0755);
            EXPECT_EQ(report, "1\nbrivon-seq: " + target.string() + ": " + path.reason + "\n")
                << "a status other than 1: the tool was ended by the limit";
            EXPECT_EQ(ReadBytes(target), old);
            EXPECT_EQ(FolderEntries(outputs), std::set<std::string>{out}) << "no temporary file is left";
        }
    }
}

// Another user's file that anybody may write, in a shared sticky folder
// such as /tmp, cannot be replaced; written in place it would give him the
// picture and the moment to swap the file. The tool refuses and leaves it.
TEST(HostileSavesCli, RefusesAnotherUsersFileInASharedFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run the tool as another user here";
    constexpr uid_t kSaver = 65534;
    constexpr uid_t kOwner = 65533;
    const TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const fs::path input = folder / "example.bvq";
    WriteBytes(input, FileWithOutput0(InsertLine("5000")));
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path target = shared / "picture.svg";
    WriteBytes(target, "the owner's picture");
    ASSERT_EQ(::chown(target.c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);

    const std::string report = InChild([&] {
        if (::setgid(kSaver) != 0 || ::setuid(kSaver) != 0)
            return std::string("cannot become another user: ") + std::strerror(errno);
        const CommandOutcome outcome =
            RunCommand({BRIVON_SEQ_PATH, "render", input.string(), "-o", target.string()}, folder.Path());
        return std::to_string(outcome.status) + "\n" + outcome.err;
    });
    EXPECT_EQ(report, "1\nbrivon-seq: " + target.string() +
                          ": cannot write file in place: owned by another user in a shared folder\n");
    EXPECT_EQ(ReadBytes(target), "the owner's picture");
    EXPECT_EQ(FolderEntries(shared), std::set<std::string>{"picture.svg"});
}

}  // namespace
