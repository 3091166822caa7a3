/*
 * Tests the change table, a spreadsheet-style listing of a Sequence, in both directions. Csv and
 * Text write a sequence through WriteChangeTableCsv and WriteChangeTableText, and Read parses a
 * string with ReadChangeTable into an Outcome that holds either the sequence or a Failure naming a
 * line and a reason. The tests check the exact output for known sequences and round trips over
 * random ones. They also check tables edited the way spreadsheets save them, which must read back
 * to the same worked example. Each faulty table must be refused with its exact line and message.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "ChangeTable.h"
#include "ModelTestSupport.h"
#include "RandomSequence.h"
#include "SequenceFile.h"
#include "WorkedExample.h"

namespace brivon {
namespace {

// Collects the CSV form in memory so a test can compare it whole against an expected string.
std::string Csv(const Sequence& sequence) {
    std::ostringstream out;
    WriteChangeTableCsv(sequence, out);
    return out.str();
}

// Same as Csv but for the column-aligned text form.
std::string Text(const Sequence& sequence) {
    std::ostringstream out;
    WriteChangeTableText(sequence, out);
    return out.str();
}

// Feeds the table through an input stream, as a file would be read.
Outcome<Sequence> Read(const std::string& table) {
    std::istringstream in(table);
    return ReadChangeTable(in);
}

// The worked example, repeat off, as the table lists it.
const std::string kExampleTable =
    "kind,output,time,ms,value\n"
    "model,,,,31000\n"
    "cycle,,00:01:00,60000,\n"
    "repeat,,,,off\n"
    "start,0,00:00:00,0,OFF\n"
    "change,0,00:00:10,10000,ON\n"
    "change,0,00:00:20,20000,OFF\n"
    "start,1,00:00:00,0,ON\n"
    "change,1,00:00:20,20000,OFF\n"
    "start,2,00:00:00,0,OFF\n"
    "start,3,00:00:00,0,OFF\n"
    "end,,,,\n";

// ScopedTimeStep is set to 1000 here and in every later test of this file, so all expected times
// are whole seconds.
TEST(ChangeTable, ListsTheWholeSequence) {
    ScopedTimeStep wholeSeconds(1000);
    // The worked example with repeat off must give exactly kExampleTable, including the repeat row
    // reading off.
    EXPECT_EQ(Csv(WorkedExample(false)), kExampleTable);

    // An output that starts ON and never changes is listed too.
    Sequence sequence = Sequence::ForDevice(1, Seconds(2 * 86400));
    // Output 0 has no change rows at all but still gets a start row with value ON.
    sequence.outputs[0].SetInitialState(true);
    // 86400 + 3723 seconds is one day plus 1 h 2 min 3 s, so the row reads 1d 01:02:03 and
    // 90123000 ms.
    sequence.outputs[4].AssignChanges({Seconds(86400 + 3723)});
    // Device 1 lists model 31014 and five start rows, and ForDevice leaves repeat on. The cycle of
    // 172800 s is written as 2d 00:00:00.
    EXPECT_EQ(Csv(sequence),
              "kind,output,time,ms,value\n"
              "model,,,,31014\n"
              "cycle,,2d 00:00:00,172800000,\n"
              "repeat,,,,on\n"
              "start,0,00:00:00,0,ON\n"
              "start,1,00:00:00,0,OFF\n"
              "start,2,00:00:00,0,OFF\n"
              "start,3,00:00:00,0,OFF\n"
              "start,4,00:00:00,0,OFF\n"
              "change,4,1d 01:02:03,90123000,ON\n"
              "end,,,,\n");
    // The text form pads each column to a fixed width and drops empty cells at a line's end, so
    // the cycle row has no value column and the end row is just its kind.
    EXPECT_EQ(Text(sequence),
              "kind    output  time         ms         value\n"
              "model                                   31014\n"
              "cycle           2d 00:00:00  172800000\n"
              "repeat                                  on\n"
              "start   0       00:00:00     0          ON\n"
              "start   1       00:00:00     0          OFF\n"
              "start   2       00:00:00     0          OFF\n"
              "start   3       00:00:00     0          OFF\n"
              "start   4       00:00:00     0          OFF\n"
              "change  4       1d 01:02:03  90123000   ON\n"
              "end\n");
}

// Every random sequence must read back equal to itself and must also print the same through
// WriteSequenceText. The fixed seed makes a failing round repeatable.
TEST(ChangeTable, ReadsBackWhatItWrote) {
    ScopedTimeStep wholeSeconds(1000);
    std::mt19937 random(2512);
    for (int round = 0; round < 300; ++round) {
        // Odd rounds pass the larger bound to RandomSequence and even rounds pass 600, so both
        // sizes are covered.
        const Sequence sequence = RandomSequence(random, round % 2 ? 4294967u : 600u);
        SCOPED_TRACE("round " + std::to_string(round));
        const Outcome<Sequence> read = Read(Csv(sequence));
        ASSERT_TRUE(read.ok) << read.failure.Message();
        EXPECT_EQ(read.value, sequence);
        EXPECT_EQ(WriteSequenceText(read.value), WriteSequenceText(sequence));
    }
}

// Replaces every occurrence of from in text by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Searching resumes after the inserted text, so a replacement that contains the searched text,
    // such as "\n" by "\r\n", is not matched again.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Each variant is the worked table as a spreadsheet might save it, and each must still read as
// WorkedExample(false).
TEST(ChangeTable, ReadsWhatASpreadsheetMakesOfIt) {
    ScopedTimeStep wholeSeconds(1000);
    const struct {
        const char* what;
        std::string table;
    } cases[] = {
        {"as written", kExampleTable},
        {"CR LF line ends", Replaced(kExampleTable, "\n", "\r\n")},
        {"a byte order mark", "\xEF\xBB\xBF" + kExampleTable},
        {"semicolons", Replaced(kExampleTable, ",", ";")},
        {"every field quoted", "\"" + Replaced(Replaced(kExampleTable, ",", "\",\""), "\n", "\"\n\"") + "\""},
        {"words in capitals", Replaced(Replaced(Replaced(kExampleTable, "change,", "CHANGE,"), "off\n", "OFF\n"),
                                       "kind,output", "Kind,Output")},
        {"blank rows", Replaced(Replaced(kExampleTable, "start,1", "\n,,,,\nstart,1"), "end,,,,\n", "end,,,,\n\n")},
        {"times as text only", Replaced(Replaced(kExampleTable, ",10000,", ",,"), ",60000,", ",,")},
        {"times in ms only", Replaced(Replaced(kExampleTable, "00:00:20,", ","), "00:00:00,", ",")},
        {"other spellings of times", Replaced(Replaced(kExampleTable, "00:00:10", "0:00:10"), "00:00:20", "20 s")},
        {"changes without a state", Replaced(Replaced(kExampleTable, "10000,ON\n", "10000,\n"), "20000,OFF", "20000,")},
        {"outputs' rows mixed", Replaced(kExampleTable, "change,0,00:00:20,20000,OFF\nstart,1,00:00:00,0,ON\n",
                                         "start,1,00:00:00,0,ON\nchange,0,00:00:20,20000,OFF\n")},
        {"outputs in another order", Replaced(kExampleTable, "start,2,00:00:00,0,OFF\nstart,3,00:00:00,0,OFF\n",
                                              "start,3,00:00:00,0,OFF\nstart,2,00:00:00,0,OFF\n")},
    };
    // The quoted case ends with a line holding only an empty quoted field after the last newline,
    // and it must read like a blank row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome<Sequence> read = Read(c.table);
        ASSERT_TRUE(read.ok) << read.failure.Message() << "\n" << c.table;
        EXPECT_EQ(read.value, WorkedExample(false));
    }
}

// Each Failure pairs a line number counted from 1 with the exact message. A fault on a line that
// was removed is reported on the line the reader reached instead.
TEST(ChangeTable, RefusesAFaultyTableNamingTheLineAndReason) {
    ScopedTimeStep wholeSeconds(1000);
    // Every faulty table except the first two is kExampleTable with one edit.
    const auto with = [](const std::string& from, const std::string& to) { return Replaced(kExampleTable, from, to); };
    const struct {
        std::string table;
        Failure failure;
    } cases[] = {
        {"", {1, "empty file"}},
        {"output,time,ms,state\n0,00:00:10,10000,ON\n",
         {1, "not a table: the first line is not kind,output,time,ms,value"}},
        {with("model,,,,31000", "model,,,,31001"), {2, "unknown model '31001'"}},
        {with("change,0,00:00:20,20000", "change,0,00:01:01,61000"),
         {7, "the time 00:01:01 is not inside the cycle of 00:01:00"}},
        {with("change,0,00:00:20,20000", "change,0,00:00:05,5000"),
         {7, "times out of order: 00:00:05 after 00:00:10 for output 0"}},
        {with("change,0,00:00:20,20000", "change,0,00:00:10,10000"), {7, "the time 00:00:10 repeats for output 0"}},
        {with("start,3,00:00:00,0,OFF\n", ""), {11, "no start row for output 3"}},
        {with("start,1,00:00:00,0,ON", "start,1,00:00:00,0,\"ON"), {8, "a quoted field does not end on its line"}},
        {with("start,1,00:00:00,0,ON", "start,1,00:00:00,0,O\"N"), {8, "a quote inside an unquoted field"}},
        {with("start,1,00:00:00,0,ON", "start,1,00:00:00,0,\"O\"N"), {8, "text after a quoted field"}},
        {with("start,1,00:00:00,0,ON", "start,1,00:00:00,0"), {8, "expected 5 fields, found 4"}},
        {with("change,0,00:00:10,10000", "change,0,00:00:10,11000"),
         {6, "the time '00:00:10' and '11000' ms disagree"}},
        {with("change,0,00:00:10,10000", "change,0,10,"), {6, "not a time: '10'"}},
        {with("change,0,00:00:10,10000", "change,0,00:00:10,-1"), {6, "not a number of milliseconds: '-1'"}},
        {with("change,0,00:00:10,10000", "change,0,,"), {6, "no time: give it in the time or the ms column"}},
        {with("change,0,00:00:10,10000,ON", "change,0,00:00:10,10000,OFF"),
         {6, "output 0 switches to ON here, not OFF"}},
        {with("start,1,00:00:00,0,ON", "start,4,00:00:00,0,ON"), {8, "no output 4 on device 31000"}},
        {with("start,1,00:00:00,0,ON", "start,0,00:00:00,0,ON"), {8, "a second start row for output 0"}},
        {with("start,1,00:00:00,0,ON", "start,1,00:00:05,5000,ON"), {8, "a start row is at 00:00:00, not at 00:00:05"}},
        {with("start,1,00:00:00,0,ON", "start,1,00:00:00,0,on?"), {8, "an output starts ON or OFF, not 'on?'"}},
        {with("start,0,00:00:00,0,OFF\n", ""), {5, "a change of output 0 before its start row"}},
        {with("repeat,,,,off", "repeat,,,,no"), {4, "repeat is on or off, not 'no'"}},
        {with("repeat,,,,off", "repeat,1,,,off"), {4, "unexpected '1' in the output column of the repeat row"}},
        {with("repeat,,,,off\n", ""), {4, "no repeat row before the outputs' rows"}},
        {with("repeat,,,,off\n", "") + "repeat,,,,off\n", {4, "no repeat row before the outputs' rows"}},
        {with("cycle,,00:01:00,60000,", "cycle,,00:00:00,0,"), {3, "cycle shorter than one time step"}},
        {with("cycle,,00:01:00,60000,\n", "cycle,,00:01:00,60000,\ncycle,,00:02:00,,\n"), {4, "a second cycle row"}},
        {with("change,1,", "model,,,,31000\nchange,1,"), {9, "model row after the outputs' rows"}},
        {with("change,1,", "stop,1,"), {9, "unknown kind of row 'stop': model, cycle, repeat, start, change or end"}},
        // A table cut short, at a line's end or in the middle of one.
        {with("end,,,,\n", ""), {11, "no end row after this line: the table may be cut short"}},
        {with("end,,,,\n", "en"), {12, "expected 5 fields, found 1"}},
        {with("end,,,,\n", "end,,,,\nstart,0,00:00:00,0,OFF\n"), {13, "a row after the end row"}},
        {with("end,,,,", "end,,,,1"), {12, "unexpected '1' in the value column of the end row"}},
        {with("model,,,,31000", "model,,,,\x1b[2J"), {2, "unknown model '\\x1B[2J'"}},
        {with("model,,,,31000", "model,,,," + std::string(992, '3')), {2, "line longer than 1000 characters"}},
        {with("model,,,,31000", "model,,,," + std::string(991, '3')),
         {2, "unknown model '" + std::string(40, '3') + "\u2026'"}},
    };
    // Failure equality is exact, so both the line number and the wording are under test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.Message());
        const Outcome<Sequence> read = Read(c.table);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.failure, c.failure) << read.failure.Message();
    }
}

}  // namespace
}  // namespace brivon
