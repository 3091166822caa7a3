/*
 * Tests the reader and writer of sequence files. The writer must produce exact bytes. Valid texts
 * must read to the right sequence, which Describe() flattens into one line for comparison. Invalid
 * texts must be refused, naming the line and the reason. Further tests cover truncated files, huge
 * lines, a million change lines, random write/read round trips, and opening paths on disk. Join,
 * Header, OutputStart and Insert build file text line by line, and ReadText feeds a string through
 * ReadSequence. Pipes are read on a second thread so that a read that blocks fails the test
 * instead of hanging it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceTable.h"
#include "FileBytes.h"
#include "SequenceFile.h"
#include "TempFolder.h"
#include "WorkedExample.h"

namespace brivon {
namespace {

// Puts lineEnd between lines but not after the last, so Join({"a", "b"}) gives "a\r\nb". Cases
// that need a final line end append it themselves.
std::string Join(std::initializer_list<std::string> lines, const std::string& lineEnd = "\r\n") {
    std::string text;
    // The separator depends on whether text is still empty, so only lines after the first
    // non-empty text get one in front.
    for (const std::string& line : lines) text += (text.empty() ? "" : lineEnd) + line;
    return text;
}

// deviceToken carries its own quotes, so cases can pass a token without quotes, with extra quotes,
// or a lone quote. By default the header names model 31000 and a 60000 ms cycle.
std::string Header(const std::string& deviceToken = "\"31000\"", const std::string& cycle = "60000") {
    return "<BrivonSequencer version=\"100\" device=" + deviceToken + " cycle=\"" + cycle + "\">";
}

std::string OutputStart(const std::string& number, const std::string& state) {
    return "\t<output num=\"" + number + "\" state=\"" + state + "\">";
}

std::string Insert(const std::string& time) { return "\t\t<insert time=\"" + time + "\"/>"; }

const std::string kOutputEnd = "\t</output>";
const std::string kNoRepeat = "\t<norepeat/>";
const std::string kClosing = "</BrivonSequencer>";

// "31000 60000 norepeat | off 10000 20000 | on 20000 | off | off"
std::string Describe(const Sequence& sequence) {
    std::string text = DeviceModelText(sequence.deviceIndex) + " " + std::to_string(sequence.cycle.ms) +
                       (sequence.repeat ? " repeat" : " norepeat");
    for (const ChangeList& output : sequence.outputs) {
        text += output.InitialState() ? " | on" : " | off";
        for (const TimeValue& change : output.Changes()) {
            text += ' ';
            text += std::to_string(change.ms);
        }
    }
    return text;
}

ReadResult ReadText(const std::string& text) {
    std::istringstream in(text);
    return ReadSequence(in);
}

// Besides the worked example, device index 1 writes model "31014" with five outputs. Each empty
// output is still written as its own start and end lines, and a sequence from ForDevice writes no
// norepeat line here.
TEST(SequenceWriter, WritesTheExactBytes) {
    EXPECT_EQ(WriteSequenceText(WorkedExample(false)), kWorkedExampleFile);

    Sequence repeating = Sequence::ForDevice(1, TimeValue(86400000));
    repeating.outputs[4].SetInitialState(true);
    EXPECT_EQ(WriteSequenceText(repeating),
              Join({Header("\"31014\"", "86400000"), OutputStart("0", "0"), kOutputEnd, OutputStart("1", "0"),
                    kOutputEnd, OutputStart("2", "0"), kOutputEnd, OutputStart("3", "0"), kOutputEnd,
                    OutputStart("4", "1"), kOutputEnd, kClosing}));
}

// One reader case. For a valid case, errorLine stays 0 and error stays empty.
struct ReadCase {
    const char* name;
    std::string text;
    std::string expected;  // Describe() of the sequence read, when valid
    int errorLine = 0;     // else the line and reason of the failure
    std::string error = {};
};

// The Describe() tail of a four-output device whose outputs all start off and never change.
const std::string kFourEmptyOutputs = " | off | off | off | off";

std::vector<ReadCase> ValidCases() {
    // Worked numbers behind the expectations. A cycle of 60999 reads as 60000. Inserts 10400 and
    // 10900 both round to 10000 and merge into one change, and 20999 becomes 20000. Inserts 61000
    // and 4294967295 lie past a 60000 cycle and are dropped, while 60000 itself is kept. The
    // 255-character line is Insert("1000"), 23 characters, plus 232 blanks.
    return {
        {"the written example", kWorkedExampleFile, "31000 60000 norepeat | off 10000 20000 | on 20000 | off | off"},
        {"LF line ends",
         Join({Header(), kNoRepeat, OutputStart("1", "1"), Insert("20000"), kOutputEnd, kClosing}, "\n"),
         "31000 60000 norepeat | off | on 20000 | off | off"},
        {"times rounded down to seconds and merged",
         Join({Header("\"31000\"", "60999"), OutputStart("0", "0"), Insert("10400"), Insert("10900"), Insert("20999"),
               kOutputEnd, kClosing}),
         "31000 60000 repeat | off 10000 20000 | off | off | off"},
        {"times beyond the cycle dropped, the cycle end kept",
         Join({Header(), OutputStart("0", "0"), Insert("61000"), Insert("60000"), Insert("4294967295"), Insert("0"),
               kOutputEnd, kClosing}),
         "31000 60000 repeat | off 0 60000 | off | off | off"},
        {"ends after the header's line end", Header() + "\r\n", "31000 60000 repeat" + kFourEmptyOutputs},
        {"ends after a line inside an output", Join({Header(), OutputStart("1", "1"), Insert("5000")}) + "\n",
         "31000 60000 repeat | off | on 5000 | off | off"},
        {"output 4 is the fifth output of a 31014",
         Join({Header("\"31014\""), OutputStart("4", "1"), Insert("1000"), kOutputEnd, kClosing}),
         "31014 60000 repeat | off | off | off | off | on 1000"},
        {"any characters wrap the model text", Join({Header("x31027'"), kClosing}),
         "31027 60000 repeat | off | off | off | off | off"},
        {"norepeat between outputs",
         Join({Header(), OutputStart("0", "1"), kOutputEnd, kNoRepeat, OutputStart("1", "1"), kOutputEnd, kClosing}),
         "31000 60000 norepeat | on | on | off | off"},
        {"loose text after the last value, any indentation",
         Join({"<BrivonSequencer version=\"7\" device=\"31000\" cycle=\"60000",
               "<output num=\"2\" state=\"9\" and more", "<insert time=\"3000\"junk", "  <insert   time=\" 4000\"/>",
               kOutputEnd, kClosing}),
         "31000 60000 repeat | off | off | on 3000 4000 | off"},
        {"a repeated output adds its changes and its last state wins",
         Join({Header(), OutputStart("0", "1"), Insert("2000"), kOutputEnd, OutputStart("1", "0"), kOutputEnd,
               OutputStart("0", "0"), Insert("1000"), Insert("2000"), kOutputEnd, OutputStart("1", "1"), kOutputEnd,
               kClosing}),
         "31000 60000 repeat | off 1000 2000 | on | off | off"},
        {"the longest cycle", Join({Header("\"31000\"", "4294967295"), kClosing}),
         "31000 4294967000 repeat" + kFourEmptyOutputs},
        {"lines after the closing line are not read", Join({Header(), kClosing, "anything", std::string(300, 'x')}),
         "31000 60000 repeat" + kFourEmptyOutputs},
        {"a line of 255 characters before CR LF",
         Join({Header(), OutputStart("0", "0"), Insert("1000") + std::string(232, ' '), kOutputEnd, kClosing}),
         "31000 60000 repeat | off 1000 | off | off | off"},
    };
}

std::vector<ReadCase> InvalidCases() {
    // 23 characters of Insert("1000") plus 233 blanks make 256, one past the limit the reader
    // accepts.
    const std::string longLine = Insert("1000") + std::string(233, ' ');
    // Each case gives the 1-based line the reader must name and the full message, which starts
    // with "line N: ". A cut inside the closing line is reported as unexpected rather than cut
    // short, because the closing line alone may end without a line end.
    return {
        {"empty file", "", {}, 1, "line 1: empty file"},
        {"not a sequence file", "hello", {}, 1, "line 1: not a sequence file header"},
        {"header without cycle",
         "<BrivonSequencer version=\"100\" device=\"31000\">",
         {},
         1,
         "line 1: not a sequence file header"},
        {"version not a number",
         "<BrivonSequencer version=\"x\" device=\"31000\" cycle=\"60000\">",
         {},
         1,
         "line 1: not a sequence file header"},
        {"model text without quotes", Header("31000"), {}, 1, "line 1: unknown device model"},
        {"overlong device token", Header("\"\"31000\"\""), {}, 1, "line 1: unknown device model"},
        {"one-character device token", Header("\""), {}, 1, "line 1: unknown device model"},
        {"unknown model", Header("\"31001\""), {}, 1, "line 1: unknown device model"},
        {"cycle that rounds down to zero",
         Header("\"31000\"", "999"),
         {},
         1,
         "line 1: cycle shorter than one time step"},
        {"cycle of zero", Header("\"31000\"", "0"), {}, 1, "line 1: cycle shorter than one time step"},
        {"cycle beyond 32 bits", Header("\"31000\"", "4294967296"), {}, 1, "line 1: not a sequence file header"},
        {"change time beyond 32 bits",
         Join({Header(), OutputStart("0", "0"), Insert("99999999999")}),
         {},
         3,
         "line 3: unexpected line"},
        {"output number beyond 32 bits",
         Join({Header(), OutputStart("4294967296", "0")}),
         {},
         2,
         "line 2: unexpected line"},
        {"negative change time",
         Join({Header(), OutputStart("0", "0"), Insert("-1000")}),
         {},
         3,
         "line 3: unexpected line"},
        {"output 4 of a 31000",
         Join({Header(), OutputStart("4", "0"), kOutputEnd}),
         {},
         2,
         "line 2: no output 4 on device 31000"},
        {"norepeat inside an output",
         Join({Header(), OutputStart("0", "0"), kNoRepeat, kOutputEnd}),
         {},
         3,
         "line 3: unexpected line"},
        {"blank line", Join({Header(), "", kClosing}), {}, 2, "line 2: unexpected line"},
        {"norepeat with a trailing blank", Join({Header(), kNoRepeat + " "}), {}, 2, "line 2: unexpected line"},
        {"closing line with a trailing blank", Join({Header(), kClosing + " "}), {}, 2, "line 2: unexpected line"},
        {"output end outside an output", Join({Header(), kOutputEnd}), {}, 2, "line 2: unexpected line"},
        {"a line of 256 characters, valid lines after it",
         Join({Header(), OutputStart("0", "0"), longLine, Insert("2000"), kOutputEnd, kClosing}),
         {},
         3,
         "line 3: line longer than 255 characters"},
        {"a long header", Header() + std::string(200, ' '), {}, 1, "line 1: line longer than 255 characters"},
        {"NUL byte in a change line",
         Join({Header(), OutputStart("0", "0"), "\t\t<insert time=\"1000\"/>" + std::string(1, '\0') + "x", kOutputEnd,
               kClosing}),
         {},
         3,
         "line 3: NUL byte (binary data)"},
        {"NUL byte in the header", std::string(1, '\0') + Header(), {}, 1, "line 1: NUL byte (binary data)"},
        // Only the closing line goes without a line end: a file ending in
        // any other line without one was cut short.
        {"ends inside the header", Header(), {}, 1, "line 1: the file ends in the middle of the line"},
        {"ends inside the cycle", Header().substr(0, 57), {}, 1, "line 1: the file ends in the middle of the line"},
        {"ends inside a change time",
         Join({Header(), OutputStart("0", "0"), Insert("1000"), "\t\t<insert time=\"200"}),
         {},
         4,
         "line 4: the file ends in the middle of the line"},
        {"ends before the line end of a whole line",
         Join({Header(), kNoRepeat}),
         {},
         2,
         "line 2: the file ends in the middle of the line"},
        {"ends between the CR and the LF",
         Join({Header(), OutputStart("0", "0"), Insert("1000")}) + "\r",
         {},
         3,
         "line 3: the file ends in the middle of the line"},
        {"ends inside the closing line", Join({Header(), kClosing.substr(0, 10)}), {}, 2, "line 2: unexpected line"},
    };
}

// Also checks that the cycle's text is formatted from the rounded ms value, so a file cycle of
// 60999 shows as the text of 60000.
TEST(SequenceReader, ReadsValidFiles) {
    for (const ReadCase& c : ValidCases()) {
        SCOPED_TRACE(c.name);
        const ReadResult result = ReadText(c.text);
        ASSERT_TRUE(result.ok) << result.failure.Message();
        EXPECT_EQ(Describe(result.value), c.expected);
        EXPECT_EQ(result.value.cycle.text, FormatMilliseconds(result.value.cycle.ms));
    }
}

// Both the line number field and the message are compared, so a message with the right text but
// the wrong line field still fails.
TEST(SequenceReader, RefusesInvalidFilesNamingLineAndReason) {
    for (const ReadCase& c : InvalidCases()) {
        SCOPED_TRACE(c.name);
        const ReadResult result = ReadText(c.text);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failure.line, c.errorLine);
        EXPECT_EQ(result.failure.Message(), c.error);
    }
}

// The closing line tells a whole file from one cut short at a line end;
// without it the file is read, and the reader says so.
TEST(SequenceReader, SaysWhetherTheFileHasItsClosingLine) {
    // noClosingLine is true only when the text ends after a complete line end without ever
    // reaching the closing line. Text after the closing line does not set it.
    const struct {
        const char* name;
        std::string text;
        bool noClosingLine;
    } cases[] = {
        {"the written example", kWorkedExampleFile, false},
        {"the closing line with a line end", kWorkedExampleFile + "\r\n", false},
        {"lines after the closing line", Join({Header(), kClosing, "anything"}), false},
        {"ends after the header's line end", Header() + "\r\n", true},
        {"ends after an output's end line", Join({Header(), OutputStart("0", "1"), kOutputEnd}) + "\n", true},
        {"ends after a change line", Join({Header(), OutputStart("0", "1"), Insert("1000")}) + "\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = ReadText(c.text);
        ASSERT_TRUE(result.ok) << result.failure.Message();
        EXPECT_EQ(result.noClosingLine, c.noClosingLine);
    }
}

// The written example cut at every byte, as a full disk or an interrupted
// copy leaves it: each cut is refused, or read with the note that the
// closing line is missing, and only a cut right after a line end is read.
TEST(SequenceReader, EveryCutOfAFileIsRefusedOrLacksItsClosingLine) {
    // Counts the cuts the reader accepts. Lengths run from 0 up to one short of the whole file, so
    // the empty text is tried and the complete file is not.
    int read = 0;
    for (std::size_t length = 0; length < kWorkedExampleFile.size(); ++length) {
        const std::string cut = kWorkedExampleFile.substr(0, length);
        SCOPED_TRACE(testing::Message() << length << " bytes: " << testing::PrintToString(cut));
        const ReadResult result = ReadText(cut);
        if (!result.ok) continue;
        ++read;
        EXPECT_TRUE(result.noClosingLine);
        // An accepted cut must stop exactly after a CR LF. A cut between CR and LF or inside a
        // line has to be refused.
        EXPECT_TRUE(cut.ends_with("\r\n"));
    }
    // The cuts right after each of the 13 line ends.
    EXPECT_EQ(read, 13);
}

TEST(SequenceReader, StopsEarlyOnAHugeLine) {
    std::istringstream in(Join({Header(), std::string(10 * 1024 * 1024, 'x'), kClosing}));
    const ReadResult result = ReadSequence(in);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure.Message(), "line 2: line longer than 255 characters");
    // The rest of the line was never read, let alone held.
    EXPECT_LT(in.tellg(), std::streampos(1024 * 1024));
}

// Each output gets 500,000 insert lines: 250,000 distinct seconds, each named twice in shuffled
// order. The reader has to sort them and merge the duplicates.
TEST(SequenceReader, LoadsAMillionChangeLinesInAnyOrder) {
    // 250,000 distinct seconds per output, shuffled, each named twice.
    constexpr std::uint32_t kPerOutput = 250000;
    // A fixed seed makes the shuffle, and so any failure, the same on every run.
    std::mt19937 random(7);
    // A cycle of 4,000,000,000 ms is longer than the last change at 3,999,985,000 ms, so no change
    // is dropped as beyond the cycle.
    std::string text = Header("\"31000\"", "4000000000");
    for (int output = 0; output < 4; ++output) {
        std::vector<std::uint32_t> seconds(2 * kPerOutput);
        // Index i and i + 250000 give the same second 1 + (i % 250000) * 16. The seconds run 1,
        // 17, 33 … up to 1 + 249999 * 16 = 3,999,985.
        for (std::uint32_t i = 0; i < seconds.size(); ++i) seconds[i] = 1 + (i % kPerOutput) * 16;
        std::shuffle(seconds.begin(), seconds.end(), random);
        text += "\r\n" + OutputStart(std::to_string(output), "0");
        // Adding 999 ms checks rounding down at scale. Second s must read back as s * 1000, so 1
        // becomes 1000 and 3,999,985 becomes 3,999,985,000.
        for (std::uint32_t s : seconds) text += "\r\n" + Insert(std::to_string(s * 1000 + 999));
        text += "\r\n" + kOutputEnd;
    }
    text += "\r\n" + kClosing;

    const ReadResult result = ReadText(text);
    ASSERT_TRUE(result.ok) << result.failure.Message();
    for (const ChangeList& output : result.value.outputs) {
        // With duplicates merged, each output holds exactly one change per distinct second.
        ASSERT_EQ(output.ChangeCount(), static_cast<int>(kPerOutput));
        EXPECT_TRUE(std::is_sorted(output.Changes().begin(), output.Changes().end()));
        EXPECT_EQ(output.Changes().front().ms, 1000u);
        EXPECT_EQ(output.Changes().back().ms, (1 + (kPerOutput - 1) * 16) * 1000);
    }
}

// Random whole-second sequences survive writing and reading unchanged.
TEST(SequenceReader, ReadsBackWhatWasWritten) {
    // A fixed seed, so the 300 random sequences are the same on every run.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        const int device = static_cast<int>(random() % kDeviceCount);
        // Odd rounds pick cycles up to 4,294,967 s, whose 4,294,967,000 ms still fits 32 bits and
        // equals the longest cycle the reader keeps. Even rounds stay within 600 s.
        const std::uint32_t cycleSeconds = 1 + random() % (round % 2 ? 4294967u : 600u);
        Sequence sequence = Sequence::ForDevice(device, TimeValue(cycleSeconds * 1000));
        sequence.repeat = random() % 2 == 0;
        for (ChangeList& output : sequence.outputs) {
            output.SetInitialState(random() % 2 == 0);
            const std::uint32_t changes = random() % 12;
            for (std::uint32_t i = 0; i < changes; ++i)
                output.AddChange(TimeValue(random() % (cycleSeconds + 1) * 1000));
        }
        SCOPED_TRACE(Describe(sequence));
        const std::string text = WriteSequenceText(sequence);
        const ReadResult result = ReadText(text);
        ASSERT_TRUE(result.ok) << result.failure.Message();
        // The read sequence must equal the one built. Writing it again must then give the same
        // bytes, so neither side loses or adds anything.
        EXPECT_EQ(result.value, sequence);
        EXPECT_EQ(WriteSequenceText(result.value), text);
    }
}

// The name holds a non-ASCII character and blanks. The saved bytes must match the worked example
// file, and reading the path back must give the same sequence.
TEST(SequenceFile, SavesAndOpensAFileWithAUtf8Name) {
    TempFolder folder;
    const std::filesystem::path path = folder / "Zeitplan für Tor 2.bvq";
    const auto saved = SaveSequenceFile(path, WorkedExample(false));
    ASSERT_TRUE(saved.ok) << saved.failure.Message();
    EXPECT_EQ(ReadBytes(path), kWorkedExampleFile);

    const ReadResult result = ReadSequenceFile(path);
    ASSERT_TRUE(result.ok) << result.failure.Message();
    EXPECT_EQ(result.value, WorkedExample(false));
}

// Long enough for any machine; only a read that blocks ever takes it.
constexpr std::chrono::seconds kHangDeadline{20};

// Reads path on another thread, so that a read that blocks fails the test
// instead of hanging it; opening the pipe for writing then lets it go.
ReadResult ReadUnlessItBlocks(const std::filesystem::path& path, SourceKind accepted) {
    // The lambda takes path and accepted by reference. They outlive the thread because
    // reading.get() below waits for it before this function returns.
    auto reading = std::async(std::launch::async, [&] { return ReadSequenceFile(path, accepted); });
    if (reading.wait_for(kHangDeadline) != std::future_status::ready) {
        ADD_FAILURE() << "reading " << path << " blocks";
        // Opening a FIFO write-only with O_NONBLOCK succeeds only while a reader has it open. That
        // releases a reader stuck opening the pipe, and closing at once leaves it at end of file.
        // For other paths a failed open is ignored.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    // Waits for the read even after a failure, so its result is returned and the thread ends
    // before the test goes on.
    return reading.get();
}

TEST(SequenceFile, ReportsAFileThatCannotBeOpened) {
    TempFolder folder;
    const auto pipe = folder / "pipe.bvq";
    // A FIFO with no writer. Accepting only regular files must refuse it, not wait for a writer,
    // and ReadUnlessItBlocks turns waiting into a failure.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::filesystem::path path;
        SourceKind accepted;
        std::string error;
    } cases[] = {
        {folder / "missing.bvq", SourceKind::AnyFile, "cannot open file: No such file or directory"},
        {folder.Path(), SourceKind::AnyFile, "cannot open file: Is a directory"},
        {folder / "missing.bvq", SourceKind::RegularFile, "cannot open file: No such file or directory"},
        {folder.Path(), SourceKind::RegularFile, "cannot open file: not a regular file"},
        {pipe, SourceKind::RegularFile, "cannot open file: not a regular file"},
        {"/dev/null", SourceKind::RegularFile, "cannot open file: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << (c.accepted == SourceKind::RegularFile ? " regular" : " any"));
        const ReadResult result = ReadUnlessItBlocks(c.path, c.accepted);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failure.line, 0);
        EXPECT_EQ(result.failure.Message(), c.error);
    }
}

// The same worked example must come back both from a regular file and from a FIFO when any kind of
// source is accepted.
TEST(SequenceFile, ReadsARegularFileOrAnythingElseAsAsked) {
    TempFolder folder;
    const auto file = folder / "example.bvq";
    WriteBytes(file, kWorkedExampleFile);
    const ReadResult regular = ReadSequenceFile(file, SourceKind::RegularFile);
    ASSERT_TRUE(regular.ok) << regular.failure.Message();
    EXPECT_EQ(regular.value, WorkedExample(false));

    // As the tool reads `brivon-seq check <(generate)`.
    const auto pipe = folder / "pipe.bvq";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The writer's open blocks until the reader opens the pipe. It returns true only if the whole
    // file went out in one write call.
    auto writing = std::async(std::launch::async, [&pipe] {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool written = ::write(fd, kWorkedExampleFile.data(), kWorkedExampleFile.size()) ==
                             static_cast<ssize_t>(kWorkedExampleFile.size());
        ::close(fd);
        return written;
    });
    const ReadResult piped = ReadUnlessItBlocks(pipe, SourceKind::AnyFile);
    // The reader has already returned here, so a writer still stuck in open means the pipe was
    // never opened for reading.
    if (writing.wait_for(kHangDeadline) != std::future_status::ready) {
        // The reader never opened the pipe: a reader of our own lets the writer finish.
        ADD_FAILURE() << "the pipe was never read";
        // A non-blocking read-only open of a FIFO succeeds with no writer present, and it
        // completes the writer's blocked open.
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writing.wait();
        ::close(fd);
    }
    // False here means the writer could not open the pipe or wrote fewer bytes than the file
    // holds.
    EXPECT_TRUE(writing.get());
    ASSERT_TRUE(piped.ok) << piped.failure.Message();
    EXPECT_EQ(piped.value, WorkedExample(false));
}

}  // namespace
}  // namespace brivon
