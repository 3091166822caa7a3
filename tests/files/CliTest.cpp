/*
 * Tests the brivon-seq command-line tool by running it on files in the fixture's folder and
 * checking its exit status, standard output and standard error. Each test gets a fresh example.bvq
 * holding the worked example and an invalid.bvq cut off at its third line, both written in SetUp,
 * plus a path that is never written. The commands covered are time, compile, check, normalize,
 * signal, decode, table, import, render, help and --version. The expected statuses are 0 for
 * success, 1 for a faulty file or input, 2 for a usage error and 3 for a program too large for the
 * device memory.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "RandomSequence.h"
#include "SequenceFile.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "WorkedExample.h"

namespace brivon {
namespace {

// The non-repeating program of the worked example as compile prints it. Decode of this program
// ends with "then ends", while WorkedExampleProgramHex(true) ends with "then repeats".
const std::string kExampleProgram = WorkedExampleProgramHex(false);

// Output 0 changing every second from 1 s on, repeating: changes + 1 steps.
std::string ChangesEverySecond(int changes) {
    // Model 31000 with a 60000 ms cycle, and a single output 0 starting off. With changes = 2 it
    // gets inserts at 1000 and 2000 ms, which makes three steps.
    std::string text =
        "<BrivonSequencer version=\"100\" device=\"31000\" cycle=\"60000\">\r\n\t<output num=\"0\" state=\"0\">";
    // Starts at 1 so that no change falls at 0 ms, where the start state already applies. Times
    // are written in milliseconds.
    for (int second = 1; second <= changes; ++second)
        text += "\r\n\t\t<insert time=\"" + std::to_string(second * 1000) + "\"/>";
    return text + "\r\n\t</output>\r\n</BrivonSequencer>";
}

// The stderr line for a file that lacks its closing line. It is only a warning: the command still
// succeeds with status 0.
std::string NoClosingLineWarning(const std::string& path) {
    return "brivon-seq: " + path + ": warning: no closing line, the file may be cut short\n";
}

// ToolTest supplies the folder and Run. The paths below are derived from folder, which the base
// class builds before these members are initialised.
class Cli : public ToolTest {
protected:
    void SetUp() override {
        WriteBytes(example, kWorkedExampleFile);
        WriteBytes(invalid,
                   "<BrivonSequencer version=\"100\" device=\"31000\" cycle=\"60000\">\r\n"
                   "\t<output num=\"0\" state=\"0\">\r\n"
                   "\t<norepeat/>\r\n");
    }

    const std::string example = (folder / "example.bvq").string();
    const std::string invalid = (folder / "invalid.bvq").string();
    // Never created, so every file command can be checked for its "cannot open file" error.
    const std::string missing = (folder / "missing.bvq").string();
};

TEST_F(Cli, TimePrintsMillisecondsAndNormalisedText) {
    const struct {
        std::string input;
        std::string out;
    } cases[] = {
        {"01:02:03", "3723000 01:02:03\n"},
        {"1d 02:03:04", "93784000 1d 02:03:04\n"},
        {"0.5 min", "30000 00:00:30\n"},
        {"00:00:05.7", "5000 00:00:05\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const CommandOutcome outcome = Run({"time", c.input});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, "");
    }

    // A bare number with no unit or colons is refused rather than read as some unit.
    const CommandOutcome bad = Run({"time", "10"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "brivon-seq: invalid time: '10'\n");
}

TEST_F(Cli, CompilePrintsTheProgramAsHex) {
    const CommandOutcome outcome = Run({"compile", example});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, kExampleProgram + "\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(Cli, CheckSummarisesAndTellsWhetherTheProgramFits) {
    const CommandOutcome outcome = Run({"check", example});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out,
              "model: 31000\n"
              "outputs: 4\n"
              "cycle: 00:01:00 (60000 ms)\n"
              "repeat: off\n"
              "output 0: starts OFF, 2 changes\n"
              "output 1: starts ON, 1 change\n"
              "output 2: starts OFF, 0 changes\n"
              "output 3: starts OFF, 0 changes\n"
              "program: 22 bytes, device memory 128 bytes: fits\n");

    // 30 steps make the longest program that fits, 31 steps the shortest that does not.
    const struct {
        int changes;
        int status;
        std::string lastLine;
    } limits[] = {
        {29, 0, "program: 126 bytes, device memory 128 bytes: fits\n"},
        {30, 3, "program: 130 bytes, device memory 128 bytes: does not fit\n"},
    };
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.changes);
        const std::string path = (folder / "long.bvq").string();
        WriteBytes(path, ChangesEverySecond(limit.changes));
        const CommandOutcome result = Run({"check", path});
        EXPECT_EQ(result.status, limit.status);
        // rfind starts at size - 2 to skip the output's final newline, so the substring is the
        // last line together with its '\n'.
        EXPECT_EQ(result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1), limit.lastLine);
        // The change count confirms the whole file was read, so the size verdict is about all of
        // its steps.
        EXPECT_NE(result.out.find("output 0: starts OFF, " + std::to_string(limit.changes) + " changes\n"),
                  std::string::npos);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(Cli, NormalizeSavesAsTheEditorDoes) {
    const std::string loose = (folder / "loose.bvq").string();
    // Differs from the worked example in several ways: an unrounded 60400 ms cycle, norepeat
    // before the outputs, output 1 listed first, unsorted inserts, a 20999 ms and a 99000 ms
    // change, and no closing line. Normalize must still turn it into the worked example byte for
    // byte.
    WriteBytes(loose,
               "<BrivonSequencer version=\"100\" device=\"31000\" cycle=\"60400\">\n"
               "\t<norepeat/>\n"
               "<output num=\"1\" state=\"1\">\n"
               "\t\t<insert time=\"20999\"/>\n"
               "\t</output>\n"
               "\t<output num=\"0\" state=\"0\">\n"
               "\t\t<insert time=\"20000\"/>\n"
               "\t\t<insert time=\"10000\"/>\n"
               "\t\t<insert time=\"99000\"/>\n");
    // The spaces and the non-ASCII letter check that the output path reaches the file system
    // unchanged.
    const std::string out = (folder / "Zeitplan für Tor 2.bvq").string();
    const CommandOutcome outcome = Run({"normalize", loose, out});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, NoClosingLineWarning(loose));
    EXPECT_EQ(ReadBytes(out), kWorkedExampleFile);

    const std::string unreachable = (folder / "missing" / "out.bvq").string();
    const CommandOutcome failed = Run({"normalize", example, unreachable});
    EXPECT_EQ(failed.status, 1);
    // Same wording as the atomic save, prefixed with the tool name and the path.
    EXPECT_EQ(failed.err, "brivon-seq: " + unreachable + ": cannot create file: No such file or directory\n");
}

// The example cut at every byte, as `head -c N` or an interrupted copy
// leaves it: a cut inside a line is refused with the line, a cut after a
// line end compiles with a warning, and nothing compiles silently but the
// whole file.
TEST_F(Cli, ACutFileIsRefusedOrWarnedAbout) {
    const std::string cut = (folder / "cut.bvq").string();
    int warned = 0;
    // Length 0 up to and including the whole file, so the empty file and the complete one are both
    // covered.
    for (std::size_t length = 0; length <= kWorkedExampleFile.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "head -c " << length);
        WriteBytes(cut, kWorkedExampleFile.substr(0, length));
        const CommandOutcome compiled = Run({"compile", cut});
        // Every refusal must be status 1 with a "line N" message and no partial hex on stdout.
        if (compiled.status != 0) {
            EXPECT_EQ(compiled.status, 1);
            EXPECT_EQ(compiled.out, "");
            EXPECT_TRUE(compiled.err.starts_with("brivon-seq: " + cut + ": line ")) << compiled.err;
            continue;
        }
        if (length == kWorkedExampleFile.size()) {
            EXPECT_EQ(compiled.out, kExampleProgram + "\n");
            EXPECT_EQ(compiled.err, "");
            continue;
        }
        // Only cuts that compile but are shorter than the whole file reach here. Each must warn,
        // both in compile and in check.
        ++warned;
        EXPECT_EQ(compiled.err, NoClosingLineWarning(cut));
        const CommandOutcome checked = Run({"check", cut});
        EXPECT_EQ(checked.status, 0);
        EXPECT_TRUE(checked.out.starts_with("model: 31000\n")) << checked.out;
        EXPECT_EQ(checked.err, NoClosingLineWarning(cut));
    }
    EXPECT_EQ(warned, 13) << "one cut after each line end but the last";

    // The cut that read a 6 s cycle from "cycle=\"6000".
    WriteBytes(cut, kWorkedExampleFile.substr(0, 57));
    EXPECT_EQ(Run({"check", cut}).err, "brivon-seq: " + cut + ": line 1: the file ends in the middle of the line\n");
}

TEST_F(Cli, SignalPrintsEveryFlipInstant) {
    // Worked out from the protocol: a 3000 ms countdown, then per byte a
    // 50 ms gap, the start pulse flip, a 50 ms pulse, and eight bits least
    // significant first, each ended by a flip, 100 ms for a 1 and 50 for a 0.
    std::istringstream hex(kExampleProgram);
    std::string expected;
    std::uint32_t now = 3000;
    unsigned byte = 0;
    // Each whitespace-separated token is read as one byte. For example, a byte 0x56 (bits
    // 0,1,1,0,1,0,1,0 from the least significant) starting at now = 3000 yields 3050, 3100, 3150,
    // 3250, 3350, 3400, 3500, 3550, 3650, 3700.
    while (hex >> std::hex >> byte) {
        now += 50;
        expected += std::to_string(now) + "\n";
        now += 50;
        expected += std::to_string(now) + "\n";
        for (unsigned bit = 0; bit < 8; ++bit) {
            now += (byte >> bit & 1u) ? 100 : 50;
            expected += std::to_string(now) + "\n";
        }
    }

    const CommandOutcome outcome = Run({"signal", example});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");
}

TEST_F(Cli, SignalRefusesAProgramThatDoesNotFitAsCheckDoes) {
    const std::string path = (folder / "long.bvq").string();
    const struct {
        int changes;
        int status;
        std::size_t flips;
        std::string err;
    } limits[] = {
        {29, 0, 126 * 10, ""},
        {30, 3, 0, "brivon-seq: " + path + ": program of 130 bytes does not fit the device memory of 128 bytes\n"},
    };
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.changes);
        WriteBytes(path, ChangesEverySecond(limit.changes));
        const CommandOutcome outcome = Run({"signal", path});
        EXPECT_EQ(outcome.status, limit.status);
        EXPECT_EQ(static_cast<std::size_t>(std::count(outcome.out.begin(), outcome.out.end(), '\n')), limit.flips);
        EXPECT_EQ(outcome.err, limit.err);
    }
}

TEST_F(Cli, DecodeShowsWhatTheDeviceDoes) {
    const std::string repeating =
        "step 0: start 0 s (00:00:00), duration 10 s (00:00:10), ON: 1\n"
        "step 1: start 10 s (00:00:10), duration 10 s (00:00:10), ON: 0 1\n"
        "step 2: start 20 s (00:00:20), duration 40 s (00:00:40), ON: none\n"
        "then repeats\n";
    const std::vector<std::string> spellings[] = {
        {"decode", WorkedExampleProgramHex(true)},
        {"decode", "560f0300", "00000A02", "00000a03 0000 2800", "4497"},
    };
    for (const auto& args : spellings) {
        const CommandOutcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, repeating);
        EXPECT_EQ(outcome.err, "");
    }

    const CommandOutcome once = Run({"decode", kExampleProgram});
    EXPECT_EQ(once.status, 0);
    // Both decodes are compared up to the start of the repeating text's "then" line. So the two
    // programs may differ only in how they end.
    EXPECT_EQ(once.out.substr(0, repeating.rfind("then")), repeating.substr(0, repeating.rfind("then")));
    EXPECT_TRUE(once.out.ends_with("then ends\n")) << once.out;
}

TEST_F(Cli, DecodeRefusesACorruptProgramOrBadHex) {
    // Differs from the valid repeating program only in its last byte: 98 where that program has
    // 97.
    const CommandOutcome corrupt = Run({"decode", "56 0F 03 00 00 00 0A 02 00 00 0A 03 00 00 28 00 44 98"});
    EXPECT_EQ(corrupt.status, 1);
    EXPECT_EQ(corrupt.out, "");
    EXPECT_TRUE(corrupt.err.starts_with("brivon-seq: corrupt program: ")) << corrupt.err;
    // Requires a reason after the prefix, not just the prefix alone.
    EXPECT_GT(corrupt.err.size(), std::string("brivon-seq: corrupt program: \n").size());

    const struct {
        std::string hex;
        std::string err;
    } badHex[] = {
        {"56 0G", "brivon-seq: not a hex byte: '0G'\n"},
        {"56 0F0", "brivon-seq: odd number of hex digits in '0F0'\n"},
        {" ", "brivon-seq: no program bytes given\n"},
    };
    for (const auto& c : badHex) {
        SCOPED_TRACE(c.hex);
        const CommandOutcome outcome = Run({"decode", c.hex});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.err);

        // The same bad hex read from standard input must fail with the identical message.
        const CommandOutcome piped = Run({"decode", "-"}, c.hex);
        EXPECT_EQ(piped.status, 1);
        EXPECT_EQ(piped.out, "");
        EXPECT_EQ(piped.err, c.err);
    }
}

TEST_F(Cli, DecodeReadsStandardInputForADash) {
    const CommandOutcome fromArgument = Run({"decode", WorkedExampleProgramHex(true)});
    ASSERT_EQ(fromArgument.status, 0);
    const std::string inputs[] = {
        WorkedExampleProgramHex(true) + "\n",
        "560f0300\n00000A02\r\n\t00000a03 0000 2800\n4497",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        const CommandOutcome outcome = Run({"decode", "-"}, input);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, fromArgument.out);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST_F(Cli, CompileOutputPipesIntoDecode) {
    // Quoted so that a build path containing spaces or shell characters survives sh -c.
    const std::string tool = ShellQuoted(BRIVON_SEQ_PATH);
    const CommandOutcome piped =
        RunCommand({"sh", "-c", tool + " compile " + ShellQuoted(example) + " | " + tool + " decode -"}, folder.Path());
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, Run({"decode", kExampleProgram}).out);
    EXPECT_TRUE(piped.out.starts_with("step 0: ")) << piped.out;
    EXPECT_EQ(piped.err, "");
}

TEST_F(Cli, EveryFileCommandNamesTheFileAndTheFault) {
    const std::string out = (folder / "out.bvq").string();
    const std::string picture = (folder / "out.png").string();
    // Each command with the file as its second word and what follows it.
    const std::vector<std::vector<std::string>> commands = {
        {"compile", invalid},
        {"check", invalid},
        {"signal", invalid},
        {"normalize", invalid, out},
        {"render", invalid, "-o", picture},
        {"render", invalid, "-o", "-"},
        {"table", invalid},
        {"table", invalid, "--format", "text"},
    };
    // args is copied on purpose, so replacing args[1] with the missing path leaves commands intact
    // for later rounds.
    for (std::vector<std::string> args : commands) {
        SCOPED_TRACE(args[0]);
        const CommandOutcome bad = Run(args);
        EXPECT_EQ(bad.status, 1);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err, "brivon-seq: " + invalid + ": line 3: unexpected line\n");

        args[1] = missing;
        const CommandOutcome absent = Run(args);
        EXPECT_EQ(absent.status, 1);
        EXPECT_EQ(absent.err, "brivon-seq: " + missing + ": cannot open file: No such file or directory\n");
    }
    // No failed command may leave an output file behind, neither from normalize nor from render.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(picture));
}

// What table prints for the sequence file at path.
std::string TableOf(const std::string& path, const std::filesystem::path& folder) {
    const CommandOutcome table = RunTool({"table", path}, folder);
    EXPECT_EQ(table.status, 0) << table.err;
    return table.out;
}

TEST_F(Cli, ImportRebuildsTheFileNormalizeWrites) {
    std::vector<std::string> sequences;
    for (const auto& seed : std::filesystem::directory_iterator(BRIVON_FUZZ_SEQUENCE_SEEDS))
        sequences.push_back(seed.path().string());
    ASSERT_FALSE(sequences.empty());
    // The fixed seed makes the 30 random sequences the same on every run. Rounds alternate the
    // second argument between 600 and 4294967.
    std::mt19937 random(2725);
    for (int round = 0; round < 30; ++round) {
        const std::string path = (folder / ("random-" + std::to_string(round) + ".bvq")).string();
        WriteBytes(path, WriteSequenceText(RandomSequence(random, round % 2 ? 4294967u : 600u)));
        sequences.push_back(path);
    }
    const std::string table = (folder / "table.csv").string();
    const std::string imported = (folder / "imported.bvq").string();
    const std::string normalized = (folder / "normalized.bvq").string();
    for (const std::string& sequence : sequences) {
        SCOPED_TRACE(sequence);
        WriteBytes(table, TableOf(sequence, folder.Path()));
        const CommandOutcome outcome = Run({"import", table, "-o", imported});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
        ASSERT_EQ(Run({"normalize", sequence, normalized}).status, 0);
        // Import must produce exactly what normalize writes for the same sequence, so the table
        // keeps everything the saved file holds.
        EXPECT_EQ(ReadBytes(imported), ReadBytes(normalized));
    }

    // A table piped in, as a script does it.
    const std::string tool = ShellQuoted(BRIVON_SEQ_PATH);
    const std::string piped = (folder / "piped.bvq").string();
    const CommandOutcome outcome = RunCommand(
        {"sh", "-c",
         tool + " table " + ShellQuoted(example) + " | " + tool + " import /dev/stdin -o " + ShellQuoted(piped)},
        folder.Path());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadBytes(piped), kWorkedExampleFile);
}

TEST_F(Cli, ImportRefusesAFaultyTableAndWritesNothing) {
    const std::string good = TableOf(example, folder.Path());
    // Replaces the first occurrence of from in the good table. from must occur there, or find
    // returns npos and replace throws.
    const auto with = [&good](const std::string& from, const std::string& to) {
        std::string table = good;
        table.replace(table.find(from), from.size(), to);
        return table;
    };
    const struct {
        std::string table;
        std::string reason;
    } cases[] = {
        {with("31000", "31001"), "line 2: unknown model '31001'"},
        {with("change,0,00:00:20,20000", "change,0,00:01:01,61000"),
         "line 7: the time 00:01:01 is not inside the cycle of 00:01:00"},
        {with("change,0,00:00:20,20000", "change,0,00:00:05,5000"),
         "line 7: times out of order: 00:00:05 after 00:00:10 for output 0"},
        {with("start,3,00:00:00,0,OFF\n", ""), "line 11: no start row for output 3"},
        {with("start,1,00:00:00,0,ON", "start,1,\"00:00:00,0,ON"), "line 8: a quoted field does not end on its line"},
        {with("change,0,00:00:10,10000", "change,0,00:00:11,10000"),
         "line 6: the time '00:00:11' and '10000' ms disagree"},
        {good.substr(0, good.rfind("end")), "line 11: no end row after this line: the table may be cut short"},
        {kWorkedExampleFile, "line 1: not a table: the first line is not kind,output,time,ms,value"},
    };
    const std::string table = (folder / "table.csv").string();
    const std::string kept = (folder / "kept.bvq").string();
    const std::string absent = (folder / "absent.bvq").string();
    WriteBytes(kept, "the sequence before");
    WriteBytes(table, good);
    // Taken after table.csv exists, so rewriting it for each case leaves the set unchanged. Any
    // extra entry would then be a file import wrote.
    const std::set<std::string> entries = FolderEntries(folder.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        WriteBytes(table, c.table);
        // Each faulty table is imported both over an existing file and to a new path. Neither may
        // be written or created.
        for (const std::string& out : {kept, absent}) {
            const CommandOutcome outcome = Run({"import", table, "-o", out});
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, "brivon-seq: " + table + ": " + c.reason + "\n");
        }
        EXPECT_EQ(ReadBytes(kept), "the sequence before");
        EXPECT_EQ(FolderEntries(folder.Path()), entries) << "nothing written";
    }

    const CommandOutcome missingTable = Run({"import", missing, "-o", kept});
    EXPECT_EQ(missingTable.status, 1);
    EXPECT_EQ(missingTable.err, "brivon-seq: " + missing + ": cannot open file: No such file or directory\n");
    EXPECT_EQ(ReadBytes(kept), "the sequence before");
}

TEST_F(Cli, WrongUsageShowsTheUsage) {
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{}, "missing command"},
        {{"bogus"}, "unknown command 'bogus'"},
        {{"compile"}, "wrong number of arguments for 'compile'"},
        {{"time", "1", "min"}, "wrong number of arguments for 'time'"},
        {{"normalize", "in.bvq"}, "wrong number of arguments for 'normalize'"},
        {{"decode"}, "wrong number of arguments for 'decode'"},
        {{"help"}, "wrong number of arguments for 'help'"},
        {{"help", "bogus"}, "unknown command 'bogus'"},
        {{"help", "compile", "check"}, "wrong number of arguments for 'help'"},
        {{"--version", "compile"}, "wrong number of arguments for '--version'"},
        {{"import", "table.csv"}, "wrong number of arguments for 'import'"},
        {{"import", "table.csv", "-o"}, "wrong number of arguments for 'import'"},
        {{"import", "-o", "out.bvq", "-o"}, "option -o needs a value"},
        {{"import", "table.csv", "other.csv", "out.bvq"}, "unexpected argument 'other.csv'"},
        {{"import", "table.csv", "--format", "csv"}, "unknown option '--format'"},
        {{"import", "-o", "out.bvq"}, "wrong number of arguments for 'import'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // ExpectUsageError comes from ToolTest and checks the usage-error form for the given
        // problem.
        ExpectUsageError(Run(c.args), c.problem);
    }

    const CommandOutcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(kUsageLine)) << help.out;
    EXPECT_NE(help.out.find("decode HEX..."), std::string::npos);
    EXPECT_EQ(help.err, "");
    // -h must print exactly what --help prints.
    EXPECT_EQ(Run({"-h"}).out, help.out);
}

// A usage error names the command's own usage and its help, not the list
// of every command, which only a usage error without a command shows the
// way to.
TEST_F(Cli, AUsageErrorShowsTheUsageOfTheCommandAtHand) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"render", example, "-o", "out.svg", "--size"},
         "brivon-seq: option --size needs a value\n"
         "usage: brivon-seq render FILE -o OUT [--size WxH] [--paper a4|letter]\n"
         "Try 'brivon-seq help render'.\n"},
        {{"table", example, "--format=xls"},
         "brivon-seq: unknown format 'xls': use csv or text\n"
         "usage: brivon-seq table FILE [--format csv|text]\n"
         "Try 'brivon-seq help table'.\n"},
        {{"compile"},
         "brivon-seq: wrong number of arguments for 'compile'\n"
         "usage: brivon-seq compile FILE\n"
         "Try 'brivon-seq help compile'.\n"},
        {{"bogus"},
         "brivon-seq: unknown command 'bogus'\n"
         "usage: brivon-seq COMMAND ARGUMENTS\n"
         "Try 'brivon-seq --help'.\n"},
        {{"help", "bogus"},
         "brivon-seq: unknown command 'bogus'\n"
         "usage: brivon-seq COMMAND ARGUMENTS\n"
         "Try 'brivon-seq --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CommandOutcome outcome = Run(c.args);
        // Usage errors exit with 2, apart from the status 1 of faulty files. Stdout stays empty
        // and the usage goes to stderr.
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
    }
}

// A long option takes its value in the next word or after "=".
TEST_F(Cli, LongOptionsTakeTheirValueAfterAnEqualsSign) {
    EXPECT_EQ(Run({"table", "--format=text", example}).out, Run({"table", "--format", "text", example}).out);
    const std::string separate = (folder / "separate.svg").string();
    const std::string joined = (folder / "joined.svg").string();
    ASSERT_EQ(Run({"render", example, "-o", separate, "--size", "300x200"}).status, 0);
    ASSERT_EQ(Run({"render", example, "-o", joined, "--size=300x200"}).status, 0);
    EXPECT_NE(ReadBytes(joined).find("width=\"300\" height=\"200\""), std::string::npos);
    EXPECT_EQ(ReadBytes(joined), ReadBytes(separate));

    // A repeated option is refused even when the two values are both valid.
    ExpectUsageError(Run({"table", example, "--format=text", "--format=csv"}), "option --format given twice");
    ExpectUsageError(Run({"render", example, "-o", joined, "--size="}),
                     "invalid size '': give WIDTHxHEIGHT in pixels, e.g. 800x600");
    // Option names must match exactly; an unknown prefix such as --form is not completed.
    ExpectUsageError(Run({"table", example, "--form=text"}), "unknown option '--form=text'");
}

TEST_F(Cli, VersionIsTheBuildsVersion) {
    const CommandOutcome outcome = Run({"--version"});
    EXPECT_EQ(outcome.status, 0);
    // BRIVON_VERSION is a build-time macro, so the test follows whatever version the build
    // defines.
    EXPECT_EQ(outcome.out, std::string("brivon-seq ") + BRIVON_VERSION + "\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(Cli, HelpShowsTheUsageOfOneCommand) {
    const struct {
        std::string command;
        std::string usage;
    } cases[] = {
        {"time", "usage: brivon-seq time TEXT\nprint a time as milliseconds and normalised text\n"},
        {"compile", "usage: brivon-seq compile FILE\nprint the device program of a sequence file as hex bytes\n"},
        {"check", "usage: brivon-seq check FILE\nsummarise a sequence file and its program size\n"},
        {"normalize", "usage: brivon-seq normalize IN OUT\nload IN and save it to OUT as the editor saves it\n"},
        {"signal",
         "usage: brivon-seq signal FILE\nprint every panel flip of the program's transmission,\n"
         "in ms after Start\n"},
        {"decode",
         "usage: brivon-seq decode HEX...|-\nshow what the device does with a program of hex bytes,\n"
         "read from standard input for -\n"},
        {"render",
         "usage: brivon-seq render FILE -o OUT [--size WxH] [--paper a4|letter]\n"
         "draw a sequence as the editor shows it, after OUT's\n"
         "extension: SVG or PNG (400x400 pixels unless --size\n"
         "says), SVG on standard output for -, or for .pdf a\n"
         "sheet to print with the program and every change\n"
         "(A4 unless --paper says)\n"},
        {"table",
         "usage: brivon-seq table FILE [--format csv|text]\n"
         "list the model, cycle, repeat and every output's start\n"
         "and changes as CSV that import reads back, or aligned\n"
         "for a terminal with --format text\n"},
        {"import",
         "usage: brivon-seq import TABLE -o FILE\n"
         "read a table that table wrote, or a spreadsheet saved,\n"
         "and save it as a sequence file\n"},
        {"help",
         "usage: brivon-seq help COMMAND\nshow the usage of one command, as COMMAND --help\n"
         "and COMMAND -h do\n"},
    };
    const std::string whole = Run({"--help"}).out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // help COMMAND, COMMAND --help and COMMAND -h must print identical text.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"help", c.command}, std::vector<std::string>{c.command, "--help"},
              std::vector<std::string>{c.command, "-h"}}) {
            const CommandOutcome outcome = Run(args);
            EXPECT_EQ(outcome.status, 0);
            EXPECT_EQ(outcome.out, c.usage);
            EXPECT_EQ(outcome.err, "");
        }
        // The whole usage shows the same invocation, a long one with its
        // description on the lines below.
        const std::string firstLine = c.usage.substr(0, c.usage.find('\n'));
        const std::string invocation = "\n  " + firstLine.substr(std::string("usage: brivon-seq ").size());
        // A short invocation is followed by a space and its description on the same line. A long
        // one ends its line, and the description continues below it indented by 20 spaces.
        EXPECT_TRUE(whole.find(invocation + " ") != std::string::npos ||
                    whole.find(invocation + "\n" + std::string(20, ' ')) != std::string::npos)
            << whole;
    }
}

TEST_F(Cli, AFailedOutputIsAnError) {
    // /dev/full makes every write to it fail. Stderr is discarded so that only the exit status is
    // checked.
    const std::string command =
        ShellQuoted(BRIVON_SEQ_PATH) + " compile " + ShellQuoted(example) + " >/dev/full 2>/dev/null";
    // std::system returns a wait status, so WIFEXITED has to be checked before WEXITSTATUS can be
    // read.
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
}

}  // namespace
}  // namespace brivon
