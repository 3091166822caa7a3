/*
 * Writes a sequence as a five-column table (kind, output, time, ms, value), as CSV or as
 * blank-aligned text, and reads such a table back into a Sequence. Both writers take their rows
 * from VisitRows, which makes the header, the settings rows, each output's start and change rows
 * and a closing end row one at a time. Reading goes line by line: TableLines cuts the input into
 * bounded lines, SplitFields splits each line into fields, and TableReader checks each row against
 * the rows before it. The reader stops at the first fault and reports its line number. The end row
 * is required, so a table that is cut short is refused.
 */
#include "ChangeTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeviceTable.h"
#include "MessageText.h"
#include "TimeValue.h"

namespace brivon {

namespace {

// Column indices into a Row; kColumns is the count, so this order must match kHeader and
// kColumnNames.
enum Column : std::size_t { kKind, kOutput, kTime, kMs, kValue, kColumns };
using Row = std::array<std::string, kColumns>;

const Row kHeader = {"kind", "output", "time", "ms", "value"};

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

// Calls visit with every row of the table in order, one at a time, so that
// a table of millions of changes is never held whole.
template <typename Visit>
void VisitRows(const Sequence& sequence, Visit&& visit) {
    visit(kHeader);
    visit(Row{"model", "", "", "", DeviceModelText(sequence.deviceIndex)});
    visit(Row{"cycle", "", sequence.cycle.text, std::to_string(sequence.cycle.ms), ""});
    visit(Row{"repeat", "", "", "", sequence.repeat ? "on" : "off"});
    // Every start row takes its time from one default TimeValue; the reader accepts a start row's
    // time only at 0 ms.
    const TimeValue start;
    for (std::size_t output = 0; output < sequence.outputs.size(); ++output) {
        const ChangeList& list = sequence.outputs[output];
        const std::string number = std::to_string(output);
        bool state = list.InitialState();
        visit(Row{"start", number, start.text, std::to_string(start.ms), OnOff(state)});
        for (const TimeValue& change : list.Changes()) {
            // The state flips before the row is made, so the value column holds the state the
            // change switches to: an output starting OFF with two changes gives OFF, ON, OFF.
            state = !state;
            visit(Row{"change", number, change.text, std::to_string(change.ms), OnOff(state)});
        }
    }
    visit(Row{"end", "", "", "", ""});
}

}  // namespace

void WriteChangeTableCsv(const Sequence& sequence, std::ostream& out) {
    std::string line;
    // Fields are joined unquoted; the reader accepts this as long as no field holds a quote or the
    // separator.
    VisitRows(sequence, [&](const Row& row) {
        line.clear();
        for (std::size_t column = 0; column < kColumns; ++column) {
            if (column) line += ',';
            line += row[column];
        }
        line += '\n';
        out << line;
    });
}

void WriteChangeTableText(const Sequence& sequence, std::ostream& out) {
    // Two passes over the rows: the first finds each column's widest field and the second pads to
    // it, so rows are made twice but never stored.
    std::array<std::size_t, kColumns> widths{};
    VisitRows(sequence, [&](const Row& row) {
        for (std::size_t column = 0; column < kColumns; ++column)
            widths[column] = std::max(widths[column], row[column].size());
    });
    std::string line;
    VisitRows(sequence, [&](const Row& row) {
        line.clear();
        for (std::size_t column = 0; column < kColumns; ++column) {
            line += row[column];
            // Each column but the last is padded to its width plus two blanks; with a kind width
            // of 6, "start" gets 3 blanks and "change" 2.
            if (column + 1 < kColumns) line.append(widths[column] - row[column].size() + 2, ' ');
        }
        // Rows with empty last columns end where their text does.
        line.erase(line.find_last_not_of(' ') + 1);
        line += '\n';
        out << line;
    });
}

namespace {

// No row the writer makes comes near this; a longer line is no table.
constexpr std::size_t kLongestLine = 1000;
constexpr std::size_t kLongestShownField = 40;
// A UTF-8 byte order mark, stripped only from the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Shown(std::string_view field) { return "'" + EscapedForMessage(field, kLongestShownField) + "'"; }

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // Characters go through unsigned char so that bytes above 127 never reach tolower as negative
    // values.
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered;
}

// Splits a line into its fields. A field in double quotes may hold the
// separator, and "" for a quote.
Outcome<std::vector<std::string>> SplitFields(std::string_view line, char separator) {
    // Starts with one empty field, so an empty line yields one empty field, and "a," yields "a"
    // and "": after the separator the loop runs once more with at equal to the size.
    std::vector<std::string> fields(1);
    std::size_t at = 0;
    while (at <= line.size()) {
        std::string& field = fields.back();
        if (at < line.size() && line[at] == '"') {
            // Inside quotes a doubled quote is one quote and a single quote ends the field; "a""b"
            // gives a"b, and "x,y" keeps its comma.
            for (++at;; ++at) {
                if (at == line.size()) return Failure::Because("a quoted field does not end on its line");
                if (line[at] != '"') {
                    field += line[at];
                } else if (at + 1 < line.size() && line[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else {
                    break;
                }
            }
            ++at;
            // After the closing quote only the separator or the end of the line may follow.
            if (at < line.size() && line[at] != separator) return Failure::Because("text after a quoted field");
        } else {
            const std::size_t end = std::min(line.find(separator, at), line.size());
            field.assign(line.substr(at, end - at));
            if (field.find('"') != std::string::npos) return Failure::Because("a quote inside an unquoted field");
            at = end;
        }
        if (at == line.size()) break;
        fields.emplace_back();
        ++at;
    }
    return fields;
}

// The lines of a table, each no longer than kLongestLine, without its LF or
// CR LF.
class TableLines {
public:
    enum class Status { Line, End, TooLong };

    explicit TableLines(std::istream& stream) : in(*stream.rdbuf()) {}

    Status Next(std::string& line) {
        line.clear();
        // number counts calls, so after End it is one past the last line; ReadChangeTable relies
        // on this.
        ++number;
        for (int c = in.sbumpc();; c = in.sbumpc()) {
            // A last line without LF still counts; End comes only when nothing was read.
            if (c == std::char_traits<char>::eof()) return line.empty() ? Status::End : Status::Line;
            if (c == '\n') break;
            // One more than the limit leaves room for the CR of a CR LF.
            if (line.size() > kLongestLine) return Status::TooLong;
            line += static_cast<char>(c);
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // With 1000 characters and a CR, the loop holds 1001 at the LF and dropping the CR leaves
        // a Line; 1001 characters without CR pass the loop but fail here.
        return line.size() > kLongestLine ? Status::TooLong : Status::Line;
    }

    int Number() const { return number; }

private:
    std::streambuf& in;
    int number = 0;
};

// Plain decimal digits that fit 32 bits: no sign, blank or fraction.
std::optional<std::uint32_t> UnsignedNumber(std::string_view text) {
    // At most ten digits, which stoull always holds; the check below refuses 4294967296 to
    // 9999999999. Leading zeros pass, so "007" reads as 7.
    if (text.empty() || text.size() > 10 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::uint64_t value = std::stoull(std::string(text));
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Builds the sequence row by row, refusing the first row that does not fit.
class TableReader {
public:
    // The reason a row is refused for, nothing when it is taken.
    std::optional<std::string> Take(const std::vector<std::string>& fields) {
        // Once the end row is taken, every later row that reaches here is refused.
        if (ended) return "a row after the end row";
        // The kind is matched without regard to case, so "Change" works.
        const std::string kind = Lowered(fields[kKind]);
        if (kind == "model") return TakeModel(fields);
        if (kind == "cycle") return TakeCycle(fields);
        if (kind == "repeat") return TakeRepeat(fields);
        if (kind == "start") return TakeStart(fields);
        if (kind == "change") return TakeChange(fields);
        if (kind == "end") return TakeEnd(fields);
        return "unknown kind of row " + Shown(fields[kKind]) + ": model, cycle, repeat, start, change or end";
    }

    bool Ended() const { return ended; }

    // Hands each output its collected times in one AssignChanges call, then moves the sequence
    // out, so it is called once, after Ended.
    Sequence Result() {
        for (std::size_t output = 0; output < changes.size(); ++output)
            sequence.outputs[output].AssignChanges(std::move(changes[output]));
        return std::move(sequence);
    }

private:
    static constexpr std::array<std::string_view, kColumns> kColumnNames = {"kind", "output", "time", "ms", "value"};

    // The first column of those that a row of a kind found once leaves
    // empty and that is not.
    static std::optional<std::string> Unused(const std::vector<std::string>& fields,
                                             std::initializer_list<Column> unused) {
        for (Column column : unused) {
            if (!fields[column].empty())
                return "unexpected " + Shown(fields[column]) + " in the " + std::string(kColumnNames[column]) +
                       " column of the " + Lowered(fields[kKind]) + " row";
        }
        return std::nullopt;
    }

    // The time of a row from its time text, its milliseconds or both.
    static std::optional<std::string> ReadTime(const std::vector<std::string>& fields, TimeValue& time) {
        const std::string& text = fields[kTime];
        const std::string& ms = fields[kMs];
        if (text.empty() && ms.empty()) return "no time: give it in the time or the ms column";
        // fromText starts as an ok default, so an empty time column passes the check below and the
        // ms column alone decides.
        Outcome<TimeValue> fromText = TimeValue();
        if (!text.empty()) fromText = ParseTime(text);
        if (!fromText.ok) return "not a time: " + Shown(text);
        std::optional<TimeValue> fromMs;
        if (!ms.empty()) {
            const std::optional<std::uint32_t> value = UnsignedNumber(ms);
            if (!value) return "not a number of milliseconds: " + Shown(ms);
            fromMs = TimeValue(*value);
        }
        // With both columns given they must name the same millisecond: 00:00:10 with 10000 is
        // taken, with 1000 refused. The ms value is kept.
        if (!text.empty() && fromMs && fromMs->ms != fromText.value.ms)
            return "the time " + Shown(text) + " and " + Shown(ms) + " ms disagree";
        time = fromMs ? *fromMs : fromText.value;
        return std::nullopt;
    }

    static std::optional<bool> ReadOnOff(std::string_view text) {
        const std::string word = Lowered(text);
        if (word == "on") return true;
        if (word == "off") return false;
        return std::nullopt;
    }

    // Model, cycle and repeat rows each come once, all before the first start or change row,
    // because that row builds the sequence from them.
    std::optional<std::string> Once(bool& seen, std::string_view kind) {
        if (outputsBegun) return std::string(kind) + " row after the outputs' rows";
        if (seen) return "a second " + std::string(kind) + " row";
        seen = true;
        return std::nullopt;
    }

    std::optional<std::string> TakeModel(const std::vector<std::string>& fields) {
        // The model text is compared as written, not lowered.
        if (auto unused = Unused(fields, {kOutput, kTime, kMs})) return unused;
        if (auto twice = Once(modelSeen, "model")) return twice;
        const std::optional<int> index = DeviceIndexFromModelText(fields[kValue]);
        if (!index) return "unknown model " + Shown(fields[kValue]);
        deviceIndex = *index;
        return std::nullopt;
    }

    std::optional<std::string> TakeCycle(const std::vector<std::string>& fields) {
        if (auto unused = Unused(fields, {kOutput, kValue})) return unused;
        if (auto twice = Once(cycleSeen, "cycle")) return twice;
        if (auto fault = ReadTime(fields, cycle)) return fault;
        // A cycle of 0 ms is refused; TakeChange then takes times from 0 up to and including the
        // cycle.
        if (cycle.ms == 0) return "cycle shorter than one time step";
        return std::nullopt;
    }

    std::optional<std::string> TakeRepeat(const std::vector<std::string>& fields) {
        if (auto unused = Unused(fields, {kOutput, kTime, kMs})) return unused;
        if (auto twice = Once(repeatSeen, "repeat")) return twice;
        const std::optional<bool> on = ReadOnOff(fields[kValue]);
        if (!on) return "repeat is on or off, not " + Shown(fields[kValue]);
        repeat = *on;
        return std::nullopt;
    }

    // The output a start or change row names; begins the outputs' rows.
    std::optional<std::string> ReadOutput(const std::vector<std::string>& fields, std::size_t& output) {
        // The first start or change row builds the sequence for the model and cycle read so far
        // and sizes the per-output vectors to its outputs.
        if (!outputsBegun) {
            if (!modelSeen) return "no model row before the outputs' rows";
            if (!cycleSeen) return "no cycle row before the outputs' rows";
            if (!repeatSeen) return "no repeat row before the outputs' rows";
            sequence = Sequence::ForDevice(deviceIndex, cycle);
            sequence.repeat = repeat;
            changes.resize(sequence.outputs.size());
            started.resize(sequence.outputs.size());
            states.resize(sequence.outputs.size());
            outputsBegun = true;
        }
        const std::optional<std::uint32_t> number = UnsignedNumber(fields[kOutput]);
        if (!number) return "not an output number: " + Shown(fields[kOutput]);
        // The number must be below the output count of the sequence that ForDevice built.
        if (*number >= sequence.outputs.size())
            return "no output " + std::to_string(*number) + " on device " + DeviceModelText(deviceIndex);
        output = *number;
        return std::nullopt;
    }

    std::optional<std::string> TakeStart(const std::vector<std::string>& fields) {
        std::size_t output = 0;
        if (auto fault = ReadOutput(fields, output)) return fault;
        if (started[output]) return "a second start row for output " + std::to_string(output);
        // A start row's time is optional; when given, in either column, it must be 0 ms.
        if (!fields[kTime].empty() || !fields[kMs].empty()) {
            TimeValue time;
            if (auto fault = ReadTime(fields, time)) return fault;
            if (time.ms != 0) return "a start row is at 00:00:00, not at " + time.text;
        }
        const std::optional<bool> on = ReadOnOff(fields[kValue]);
        if (!on) return "an output starts ON or OFF, not " + Shown(fields[kValue]);
        started[output] = true;
        states[output] = *on;
        // states follows the output through its changes so that each change row's value can be
        // checked.
        sequence.outputs[output].SetInitialState(*on);
        return std::nullopt;
    }

    std::optional<std::string> TakeChange(const std::vector<std::string>& fields) {
        std::size_t output = 0;
        if (auto fault = ReadOutput(fields, output)) return fault;
        const std::string name = "output " + std::to_string(output);
        if (!started[output]) return "a change of " + name + " before its start row";
        TimeValue time;
        if (auto fault = ReadTime(fields, time)) return fault;
        // A change exactly at the cycle time is taken; with a 60000 ms cycle, 60001 is refused.
        if (time.ms > cycle.ms) return "the time " + time.text + " is not inside the cycle of " + cycle.text;
        std::vector<TimeValue>& times = changes[output];
        // Times must strictly rise per output, so each collected list is sorted without duplicates
        // and AssignChanges keeps every time.
        if (!times.empty() && time.ms == times.back().ms) return "the time " + time.text + " repeats for " + name;
        if (!times.empty() && time.ms < times.back().ms)
            return "times out of order: " + time.text + " after " + times.back().text + " for " + name;
        // The state flips before the value check, as in the writer; an empty value column skips
        // the check.
        states[output] = !states[output];
        if (!fields[kValue].empty()) {
            const std::optional<bool> on = ReadOnOff(fields[kValue]);
            if (!on) return "a change switches to ON or OFF, not " + Shown(fields[kValue]);
            if (*on != states[output])
                return name + " switches to " + OnOff(states[output]) + " here, not " + OnOff(*on);
        }
        times.push_back(time);
        return std::nullopt;
    }

    std::optional<std::string> TakeEnd(const std::vector<std::string>& fields) {
        if (auto unused = Unused(fields, {kOutput, kTime, kMs, kValue})) return unused;
        if (!outputsBegun) return "no output rows before the end row";
        // Every output needs a start row, even one without changes; the first output that lacks
        // one is named.
        const auto missing = std::ranges::find(started, false);
        if (missing != started.end()) return "no start row for output " + std::to_string(missing - started.begin());
        ended = true;
        return std::nullopt;
    }

    bool modelSeen = false;
    bool cycleSeen = false;
    bool repeatSeen = false;
    bool outputsBegun = false;
    bool ended = false;
    int deviceIndex = 0;
    TimeValue cycle;
    bool repeat = true;
    Sequence sequence;
    // Change times per output, indexed by output number, held until Result.
    std::vector<std::vector<TimeValue>> changes;
    std::vector<bool> started;
    std::vector<bool> states;  // each output's state after its last change so far
};

}  // namespace

Outcome<Sequence> ReadChangeTable(std::istream& in) {
    TableLines lines(in);
    std::string line;
    TableReader reader;
    // Comma unless the header line shows otherwise; the choice holds for the whole file.
    char separator = ',';
    for (;;) {
        const TableLines::Status status = lines.Next(line);
        if (status == TableLines::Status::TooLong)
            return Failure{lines.Number(), "line longer than " + std::to_string(kLongestLine) + " characters"};
        if (status == TableLines::Status::End) break;
        if (lines.Number() == 1) {
            if (line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
            // A header with semicolons and no comma, such as kind;output;time;ms;value, makes ';'
            // the separator.
            if (line.find(',') == std::string::npos && line.find(';') != std::string::npos) separator = ';';
        }
        const Outcome<std::vector<std::string>> fields = SplitFields(line, separator);
        if (lines.Number() == 1) {
            std::vector<std::string> heading;
            for (const std::string& field : fields.value) heading.push_back(Lowered(field));
            // The header is compared field by field after lowering, so "Kind,Output,Time,Ms,Value"
            // passes but extra or missing columns do not.
            if (!fields.ok || !std::ranges::equal(heading, kHeader))
                return Failure{1, "not a table: the first line is not kind,output,time,ms,value"};
            continue;
        }
        if (!fields.ok) return Failure{lines.Number(), fields.failure.reason};
        // A line of empty fields, such as a blank line or ",,,,", is skipped anywhere after the
        // header, also after the end row.
        if (std::ranges::all_of(fields.value, &std::string::empty)) continue;
        // Exactly five fields, so Take may index every column.
        if (fields.value.size() != kColumns)
            return Failure{lines.Number(), "expected 5 fields, found " + std::to_string(fields.value.size())};
        if (auto refused = reader.Take(fields.value)) return Failure{lines.Number(), *refused};
    }
    // Number is 1 only when the first Next call found nothing.
    if (lines.Number() == 1) return Failure{1, "empty file"};
    // Number is one past the last line here, so the message names the last line read.
    if (!reader.Ended()) return Failure{lines.Number() - 1, "no end row after this line: the table may be cut short"};
    return reader.Result();
}

Outcome<Sequence> ReadChangeTableFile(const std::filesystem::path& path) {
    std::error_code error;
    // A directory is refused before opening; the error_code overload keeps is_directory from
    // throwing.
    if (std::filesystem::is_directory(path, error)) return Failure::Because("cannot open file: Is a directory");
    // Binary mode passes CR bytes through, and TableLines strips them from CR LF lines itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure::Because(std::string("cannot open file: ") + std::strerror(errno));
    return ReadChangeTable(in);
}

}  // namespace brivon
