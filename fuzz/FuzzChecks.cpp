/*
 * Checks the invariants that fuzzer inputs must keep when they are read as a sequence file, a
 * change table, a time text or a compiled program. Each public entry makes a Report, confirms the
 * one-second time step that the checks assume, then parses the bytes. A refused input must give a
 * reason. An accepted one is checked against its device and through round trips of writing, table
 * export, compiling and decoding. Every failed check adds a message, and the collected list is
 * returned, so an empty list means the input passed.
 */
#include "FuzzChecks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "ChangeList.h"
#include "ChangeTable.h"
#include "DeviceTable.h"
#include "Program.h"
#include "Sequence.h"
#include "SequenceFile.h"
#include "TimeValue.h"

namespace brivon::fuzz {

namespace {

constexpr std::uint32_t kStepMs = kSecondStepMs;

// The broken invariants of one input. Messages are literals so that a
// passing check costs no allocation; details are added only on failure.
class Report {
public:
    void Expect(bool holds, std::string_view what) {
        if (!holds) problems.emplace_back(what);
    }
    void Fail(std::string what) { problems.push_back(std::move(what)); }
    // Moves the messages out; each entry calls it once, at its end.
    Problems Take() { return std::move(problems); }

private:
    Problems problems;
};

void ExpectTimeStep(Report& report) {
    // Every check below treats times as whole seconds at 1000 ms a step, so a different step is
    // reported first.
    report.Expect(TimeStep() == kStepMs, "the checks need the time step of 1000 ms");
}

// Views the bytes as characters without copying; the view lives only as long as the caller's span.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// ------------------------------------------------------------ sequence file

ReadResult ReadText(std::string_view text) {
    std::istringstream in{std::string(text)};
    return ReadSequence(in);
}

bool IsWholeSecondsWithText(const TimeValue& time) {
    // True only when the time is a multiple of 1000 ms and its text is exactly the formatted form
    // of those milliseconds; for example, 5000 ms can pass, but 5500 ms never does.
    return time.ms % kStepMs == 0 && time.text == FormatMilliseconds(time.ms);
}

void CheckConsistent(const Sequence& sequence, Report& report) {
    // An unknown device ends the check, because the output count cannot be compared without it.
    const auto device = FindDevice(sequence.deviceIndex);
    if (!device) {
        report.Fail("device index " + std::to_string(sequence.deviceIndex) + " is not in the table");
        return;
    }
    report.Expect(sequence.outputs.size() == static_cast<std::size_t>(device->outputs),
                  "the output count differs from the device's");
    report.Expect(sequence.cycle.ms > 0 && IsWholeSecondsWithText(sequence.cycle),
                  "the cycle is not a non-zero whole number of seconds with its text");
    for (const ChangeList& output : sequence.outputs) {
        report.Expect(output.CycleTime().ms == sequence.cycle.ms, "an output's cycle differs from the sequence's");
        const std::vector<TimeValue>& changes = output.Changes();
        for (std::size_t k = 0; k < changes.size(); ++k) {
            report.Expect(IsWholeSecondsWithText(changes[k]), "a change time is not whole seconds with its text");
            report.Expect(changes[k].ms <= sequence.cycle.ms, "a change time lies beyond the cycle");
            // Equal neighbours count as a failure, so two changes at one time in a single output
            // are reported.
            if (k > 0) report.Expect(changes[k - 1].ms < changes[k].ms, "change times are not strictly ascending");
        }
    }
}

void CheckWrittenBack(const Sequence& sequence, Report& report) {
    const std::string written = WriteSequenceText(sequence);
    const ReadResult again = ReadText(written);
    if (!again.ok) {
        report.Fail("the written text does not read back: " + again.failure.Message());
        return;
    }
    // Text produced by the writer must always carry its closing line.
    report.Expect(!again.noClosingLine, "the written text reads back without its closing line");
    report.Expect(again.value == sequence, "the written text reads back as a different sequence");
    report.Expect(WriteSequenceText(again.value) == written, "the sequence read back is written differently");
}

std::string TableCsv(const Sequence& sequence) {
    std::ostringstream table;
    WriteChangeTableCsv(sequence, table);
    return table.str();
}

Outcome<Sequence> ReadTable(std::string_view text) {
    std::istringstream in{std::string(text)};
    return ReadChangeTable(in);
}

// The table of an accepted sequence must read back as the same sequence and
// be listed again byte for byte, so that import rebuilds the file the
// editor would write.
void CheckTabledBack(const Sequence& sequence, Report& report) {
    const std::string table = TableCsv(sequence);
    const Outcome<Sequence> again = ReadTable(table);
    if (!again.ok) {
        report.Fail("the table does not read back: " + again.failure.Message());
        return;
    }
    report.Expect(again.value == sequence, "the table reads back as a different sequence");
    report.Expect(TableCsv(again.value) == table, "the sequence read back is listed differently");
}

std::uint8_t StatesAt(const Sequence& sequence, std::uint32_t ms) {
    std::uint8_t states = 0;
    for (std::size_t i = 0; i < sequence.outputs.size(); ++i)
        if (sequence.outputs[i].StateAt(ms)) states = static_cast<std::uint8_t>(states | 1u << i);
    return states;
}

// The program of an accepted file, read back by the decoder, must run the
// sequence: one step per distinct change time up to it, the state of every
// output during each step that lasts, and the whole cycle in total.
void CheckCompiled(const Sequence& sequence, Report& report) {
    // The program is compiled and then decoded again, so this check covers both sides of the
    // program format.
    const DecodeResult decoded = DecodeProgram(CompileProgram(sequence));
    if (!decoded.ok) {
        report.Fail("the compiled program does not decode: " + decoded.failure.Message());
        return;
    }
    report.Expect(decoded.value.repeats == sequence.repeat, "the program's repeat setting differs from the file's");
    std::set<std::uint32_t> changeTimes;
    for (const ChangeList& output : sequence.outputs)
        for (const TimeValue& change : output.Changes()) changeTimes.insert(change.ms);
    const std::vector<ProgramStep>& steps = decoded.value.steps;
    // With no changes, the program must be exactly one step of zero duration holding the states at
    // time 0.
    if (changeTimes.empty()) {
        report.Expect(
            steps.size() == 1 && steps[0].durationSeconds == 0 && steps[0].outputStates == StatesAt(sequence, 0),
            "a sequence without changes is not one step of no duration with the initial states");
        return;
    }
    // There is one initial step, one step per distinct change time, and one more end step when the
    // cycle runs once: three distinct times give 4 steps when repeating, or 5 when running once.
    const std::size_t expectedSteps = changeTimes.size() + (sequence.repeat ? 1 : 2);
    if (steps.size() != expectedSteps) {
        report.Fail("the program has " + std::to_string(steps.size()) + " steps, expected " +
                    std::to_string(expectedSteps));
        return;
    }
    // Step 0 holds the initial states, so steps from index 1 onwards are paired in ascending order
    // with the set's times, compared in whole seconds (2500 ms gives 2).
    auto step = steps.begin() + 1;
    for (const std::uint32_t ms : changeTimes)
        report.Expect((step++)->startSeconds == ms / 1000, "a step does not start at its change time");
    // The step at index changeTimes.size() starts at the last change and must end exactly at the
    // cycle, counted in seconds.
    const ProgramStep& closing = steps[changeTimes.size()];
    report.Expect(closing.startSeconds + closing.durationSeconds == sequence.cycle.ms / 1000,
                  "the steps do not last the cycle");
    // Steps of zero duration are skipped because their states are never held; each lasting step
    // must match the lists at its start second.
    for (const ProgramStep& held : steps)
        if (held.durationSeconds > 0)
            report.Expect(held.outputStates == StatesAt(sequence, held.startSeconds * 1000),
                          "a step holds other output states than the change lists");
}

// ---------------------------------------------------------------- time text

// The milliseconds that a normalised text shows: an optional day count with
// "d ", then two-digit hours below 24, minutes and seconds below 60.
std::optional<std::uint64_t> ShownMilliseconds(std::string_view text) {
    std::uint64_t days = 0;
    // A day prefix must be one or more digits without a leading zero. The count is refused once it
    // exceeds 100000 before another digit is added, which bounds the products computed below.
    if (const std::size_t d = text.find("d "); d != std::string_view::npos) {
        if (d == 0 || text[0] == '0')  // written only from one day on, without leading zeros
            return std::nullopt;
        for (const char c : text.substr(0, d)) {
            if (c < '0' || c > '9' || days > 100000) return std::nullopt;
            days = days * 10 + static_cast<std::uint64_t>(c - '0');
        }
        text.remove_prefix(d + 2);
    }
    // What remains must be exactly hh:mm:ss, with colons at positions 2 and 5 and fields starting
    // at 0, 3 and 6.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    std::array<std::uint64_t, 3> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const char tens = text[3 * i];
        const char ones = text[3 * i + 1];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return std::nullopt;
        fields[i] = static_cast<std::uint64_t>((tens - '0') * 10 + (ones - '0'));
    }
    if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return std::nullopt;
    // For "1d 02:03:04" this gives ((1 * 24 + 2) * 60 + 3) * 60000 + 4 * 1000 = 93784000 ms.
    return ((days * 24 + fields[0]) * 60 + fields[1]) * 60000 + fields[2] * 1000;
}

void CheckNormalisedText(const TimeValue& value, Report& report) {
    // A text that is not normalised gives nullopt, which never equals a value, so it is reported
    // too.
    if (ShownMilliseconds(value.text) != value.ms)
        report.Fail("the text \"" + value.text + "\" does not show " + std::to_string(value.ms) + " ms");
}

// A parsed time must be whole seconds in normalised text, and that text must parse back to the
// same milliseconds.
void CheckParsedTime(const TimeValue& value, Report& report) {
    report.Expect(value.ms % kStepMs == 0, "a parsed time is not whole seconds");
    report.Expect(value.text == FormatMilliseconds(value.ms), "a parsed time's text is not its normalised form");
    CheckNormalisedText(value, report);
    const Outcome<TimeValue> again = ParseTime(value.text);
    if (!again.ok || again.value.ms != value.ms)
        report.Fail("the normalised text \"" + value.text + "\" does not parse back to " + std::to_string(value.ms));
}

// --------------------------------------------------------------- program

struct RawStep {
    // Only three bytes are read for a duration, so its value ranges up to 16777215 seconds.
    std::uint32_t durationSeconds;
    std::uint8_t outputStates;
};

std::uint8_t Sum(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (const std::uint8_t byte : bytes) sum += byte;
    // Keeps the sum modulo 256: bytes 200 and 100 give 44.
    return static_cast<std::uint8_t>(sum & 0xFFu);
}

// The steps as the layout places them, when the size allows whole steps.
std::optional<std::vector<RawStep>> RawSteps(std::span<const std::uint8_t> bytes) {
    // Six framing bytes (start mark, length, count, reserved, and two closing checksums) surround
    // four-byte steps, with at least one step: 10 bytes hold one step, and 14 hold two.
    if (bytes.size() < 10 || (bytes.size() - 6) % 4 != 0) return std::nullopt;
    std::vector<RawStep> steps;
    // Each step is a big-endian three-byte duration followed by its output states byte; the loop
    // stops before the two checksum bytes.
    for (std::size_t at = 4; at + 2 < bytes.size(); at += 4)
        steps.push_back(
            {std::uint32_t{bytes[at]} << 16 | std::uint32_t{bytes[at + 1]} << 8 | bytes[at + 2], bytes[at + 3]});
    return steps;
}

TimeValue ExactTime(std::uint32_t ms) {
    TimeValue time;
    time.ms = ms;
    FormatTime(time);
    return time;
}

// Compiles the one sequence of eight outputs (output i is bit i) whose
// program has these steps, when there is one: every step but the closing
// step (and the end step of a cycle that runs once) ends at a change that
// toggles at least one output. Changes in one second get successive
// milliseconds, as the editor never makes them but a file may hold them.
std::optional<Program> CompileFromSteps(const std::vector<RawStep>& steps, bool repeat) {
    std::array<ChangeList, 8> lists;
    for (std::size_t bit = 0; bit < lists.size(); ++bit)
        lists[bit].SetInitialState((static_cast<unsigned>(steps[0].outputStates) >> bit & 1u) != 0);
    std::array<const ChangeList*, 8> outputs{};
    for (std::size_t bit = 0; bit < lists.size(); ++bit) outputs[bit] = &lists[bit];

    // A single step compiles only as a sequence without changes and a one-second cycle, matching
    // the one zero-duration step that such a sequence gives.
    if (steps.size() == 1) {
        if (steps[0].durationSeconds != 0) return std::nullopt;
        return CompileProgram(outputs, kStepMs, repeat);
    }
    std::size_t bodySize = steps.size();
    // A program that runs once ends with an extra step of no duration that repeats the states
    // before it; that step makes no change, so the body leaves it out.
    if (!repeat) {
        if (steps.size() < 3 || steps.back().durationSeconds != 0 ||
            steps.back().outputStates != steps[steps.size() - 2].outputStates)
            return std::nullopt;
        --bodySize;
    }
    std::uint64_t cycleSeconds = 0;
    for (std::size_t i = 0; i < bodySize; ++i) cycleSeconds += steps[i].durationSeconds;
    constexpr std::uint64_t kLargestMs = std::numeric_limits<std::uint32_t>::max();
    // A cycle whose whole seconds do not fit in 32-bit milliseconds has no matching sequence.
    if (cycleSeconds * 1000 > kLargestMs) return std::nullopt;
    // The cycle reaches the last millisecond of its final second: durations of 5 and 3 seconds
    // give 8000 + 999 = 8999 ms, clamped to the largest 32-bit value.
    const auto cycleMs = static_cast<std::uint32_t>(std::min(cycleSeconds * 1000 + 999, kLargestMs));
    for (ChangeList& list : lists) list.SetCycleTime(ExactTime(cycleMs), false);

    std::uint64_t startSeconds = 0;
    std::uint32_t offsetMs = 0;
    for (std::size_t i = 1; i < bodySize; ++i) {
        startSeconds += steps[i - 1].durationSeconds;
        const auto mask = static_cast<std::uint8_t>(steps[i].outputStates ^ steps[i - 1].outputStates);
        // A zero-duration step before this one means several changes in one second, so each
        // further change moves on by a millisecond: durations of 5, 0 and 0 put changes at 5000,
        // 5001 and 5002 ms.
        offsetMs = i > 1 && steps[i - 1].durationSeconds == 0 ? offsetMs + 1 : 0;
        const std::uint64_t ms = startSeconds * 1000 + offsetMs;
        // No sequence fits when a step changes no output, when one second would need a thousand
        // changes, or when a change lies past the cycle.
        if (mask == 0 || offsetMs >= 1000 || ms > cycleMs) return std::nullopt;
        // Each output whose bit differs between the two steps toggles at this time.
        for (std::size_t bit = 0; bit < lists.size(); ++bit)
            if ((mask >> bit & 1u) != 0) lists[bit].AddChange(ExactTime(static_cast<std::uint32_t>(ms)));
    }
    return CompileProgram(outputs, cycleMs, repeat);
}

void CheckLayout(std::span<const std::uint8_t> bytes, const DecodedProgram& program, Report& report) {
    const std::optional<std::vector<RawStep>> raw = RawSteps(bytes);
    if (!raw) {
        report.Fail("a program of " + std::to_string(bytes.size()) + " bytes without whole steps was accepted");
        return;
    }
    const std::size_t size = bytes.size();
    report.Expect(bytes[0] == kProgramStartMark, "a program without the start mark was accepted");
    // The length byte counts every byte except the start mark and the two checksums, modulo 256,
    // so 14 bytes give 11.
    report.Expect(bytes[1] == static_cast<std::uint8_t>((size - 3) & 0xFFu), "a wrong length byte was accepted");
    report.Expect(bytes[3] == 0, "a reserved byte other than 0 was accepted");
    // C1 sums from the count byte through the last step; C2 sums from the length byte through C1,
    // so it covers C1 too.
    report.Expect(bytes[size - 2] == Sum(bytes.subspan(2, size - 4)), "a wrong checksum C1 was accepted");
    report.Expect(bytes[size - 1] == Sum(bytes.subspan(1, size - 2)), "a wrong checksum C2 was accepted");
    const std::vector<ProgramStep>& steps = program.steps;
    if (steps.size() != raw->size()) {
        report.Fail(std::to_string(steps.size()) + " steps decoded from " + std::to_string(raw->size()));
        return;
    }
    std::uint64_t startSeconds = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Decoded start times must equal the running total of the durations before each step.
        report.Expect(steps[i].startSeconds == startSeconds, "a step does not start where the one before it ends");
        report.Expect(
            steps[i].durationSeconds == (*raw)[i].durationSeconds && steps[i].outputStates == (*raw)[i].outputStates,
            "a decoded step differs from its bytes");
        startSeconds += steps[i].durationSeconds;
    }
    const std::uint8_t countByte = bytes[2];
    // With one step, the count byte carries the repeat setting instead: 1 for repeating and 2 for
    // running once. Otherwise it holds the step count modulo 256.
    if (steps.size() == 1)
        report.Expect((countByte == 1 && program.repeats) || (countByte == 2 && !program.repeats),
                      "a single step's count byte and repeat setting disagree");
    else
        report.Expect(countByte == static_cast<std::uint8_t>(steps.size() & 0xFFu), "a wrong step count was accepted");
}

}  // namespace

Problems CheckSequenceFile(std::span<const std::uint8_t> bytes) {
    Report report;
    ExpectTimeStep(report);
    const ReadResult read = ReadText(AsText(bytes));
    if (!read.ok) {
        // A refused file must still say why and point at a line counted from 1.
        report.Expect(!read.failure.reason.empty() && read.failure.line >= 1,
                      "a refused file has no reason or no line");
        return report.Take();
    }
    report.Expect(read.failure.reason.empty(), "an accepted file has an error text");
    // Without its closing line a file is accepted only when it ends after a
    // whole line: a cut inside one is refused.
    if (read.noClosingLine)
        report.Expect(!bytes.empty() && bytes.back() == '\n', "a file cut inside a line was accepted");
    // These checks run in order on the accepted sequence, each adding its own messages, and none
    // of them stops the others.
    CheckConsistent(read.value, report);
    CheckWrittenBack(read.value, report);
    CheckTabledBack(read.value, report);
    CheckCompiled(read.value, report);
    return report.Take();
}

Problems CheckChangeTable(std::span<const std::uint8_t> bytes) {
    Report report;
    ExpectTimeStep(report);
    const Outcome<Sequence> read = ReadTable(AsText(bytes));
    if (!read.ok) {
        report.Expect(!read.failure.reason.empty() && read.failure.line >= 1,
                      "a refused table has no reason or no line");
        return report.Take();
    }
    // A table is checked like a file but is not compiled, and it is exported to a table before it
    // is written as text.
    CheckConsistent(read.value, report);
    CheckTabledBack(read.value, report);
    CheckWrittenBack(read.value, report);
    return report.Take();
}

Problems CheckTimeText(std::span<const std::uint8_t> bytes) {
    Report report;
    ExpectTimeStep(report);
    const std::string_view input = AsText(bytes);
    const Outcome<TimeValue> parsed = ParseTime(input);
    if (parsed.ok)
        CheckParsedTime(parsed.value, report);
    else
        report.Expect(!parsed.failure.reason.empty(), "a failed parse gives no reason");

    // The first four bytes, read little-endian, also give milliseconds to format and read back:
    // the hex bytes 10 27 00 00 give 10000 ms.
    if (bytes.size() >= 4) {
        const std::uint32_t ms = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                 std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
        // Constructing from milliseconds alone must yield the normalised text, which the next
        // check confirms.
        const TimeValue formatted(ms);
        CheckNormalisedText(formatted, report);
        const Outcome<TimeValue> again = ParseTime(formatted.text);
        if (!again.ok || again.value.ms != formatted.ms)
            report.Fail("the text \"" + formatted.text + "\" of " + std::to_string(formatted.ms) +
                        " ms does not parse back to it");
    }
    return report.Take();
}

Problems CheckProgram(std::span<const std::uint8_t> bytes) {
    Report report;
    ExpectTimeStep(report);
    const DecodeResult decoded = DecodeProgram(bytes);
    if (decoded.ok) {
        report.Expect(decoded.failure.reason.empty(), "an accepted program has an error text");
        CheckLayout(bytes, decoded.value, report);
    } else {
        report.Expect(!decoded.failure.reason.empty(), "a refused program has no reason");
        // A refused program must leave no partial steps behind.
        report.Expect(decoded.value.steps.empty(), "a refused program has steps");
    }

    // When compiling the raw steps with either repeat setting reproduces the input byte for byte,
    // the input is a program the compiler makes, so the decoder must accept it with that same
    // setting.
    if (const auto raw = RawSteps(bytes)) {
        for (const bool repeat : {true, false}) {
            const std::optional<Program> compiled = CompileFromSteps(*raw, repeat);
            // Inputs that the compiler would not produce for this setting are skipped.
            if (!compiled || !std::equal(compiled->begin(), compiled->end(), bytes.begin(), bytes.end())) continue;
            if (!decoded.ok)
                report.Fail("a compiled program was refused: " + decoded.failure.Message());
            else if (decoded.value.repeats != repeat)
                report.Fail(repeat ? "a repeating program was read as running once"
                                   : "a program that runs once was read as repeating");
        }
    }
    return report.Take();
}

}  // namespace brivon::fuzz
