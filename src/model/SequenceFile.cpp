#include "SequenceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "DeviceTable.h"

namespace brivon {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kClosingLine = "</BrivonSequencer>";
constexpr std::string_view kOutputEndLine = "\t</output>";
constexpr std::string_view kNoRepeatLine = "\t<norepeat/>";

constexpr std::string_view kHeaderFormat = "<BrivonSequencer version=\"%u\" device=%s cycle=\"%u\">";
constexpr std::string_view kOutputFormat = "\t<output num=\"%u\" state=\"%u\">";
constexpr std::string_view kInsertFormat = "\t\t<insert time=\"%u\"/>";

// The longest line the format has ever allowed; anything longer is not a
// sequence file and is refused rather than cut.
constexpr std::size_t kMaxLineLength = 255;

// ---------------------------------------------------------------- writing

void AppendLine(std::string& text, std::string_view line) {
    if (!text.empty()) text += kLineEnd;
    text += line;
}

}  // namespace

std::string WriteSequenceText(const Sequence& sequence) {
    // Room for the whole text at once: growing the text of a million changes
    // step by step would hold the old and the new buffer together each time.
    // A change line is at most the insert format with its %u as 10 digits;
    // every other line (header, norepeat, two per output, closing) is within
    // the longest line.
    constexpr std::size_t kLongestChangeLine = kLineEnd.size() + kInsertFormat.size() - 2 + 10;
    std::size_t changes = 0;
    for (const ChangeList& output : sequence.outputs) changes += output.Changes().size();
    const std::size_t otherLines = 3 + 2 * sequence.outputs.size();
    std::string text;
    text.reserve(changes * kLongestChangeLine + otherLines * (kMaxLineLength + kLineEnd.size()));
    AppendLine(text, "<BrivonSequencer version=\"100\" device=\"" + DeviceModelText(sequence.deviceIndex) +
                         "\" cycle=\"" + std::to_string(sequence.cycle.ms) + "\">");
    if (!sequence.repeat) AppendLine(text, kNoRepeatLine);
    for (std::size_t number = 0; number < sequence.outputs.size(); ++number) {
        const ChangeList& output = sequence.outputs[number];
        AppendLine(text, "\t<output num=\"" + std::to_string(number) + "\" state=\"" +
                             (output.InitialState() ? "1" : "0") + "\">");
        for (const TimeValue& change : output.Changes())
            AppendLine(text, "\t\t<insert time=\"" + std::to_string(change.ms) + "\"/>");
        AppendLine(text, kOutputEndLine);
    }
    AppendLine(text, kClosingLine);
    return text;
}

namespace {

// ---------------------------------------------------------------- reading

bool IsScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The values one line yielded against a format with %u and %s conversions.
struct ScanResult {
    int converted = 0;
    std::array<std::uint32_t, 2> numbers{};
    std::size_t numberCount = 0;
    std::string_view word;
};

// Matches a line the way the formatted scan of the C library does, which is
// what the file format has always been read with: ordinary characters must
// match, white space in the format matches any run of white space (also
// none), %u reads decimal digits, %s the longest run of non-blanks. Matching
// stops at the first mismatch; text after the last conversion is not looked
// at. Unlike the library, a number that does not fit 32 bits or has a sign
// is a mismatch instead of a silently wrapped value.
ScanResult ScanLine(std::string_view line, std::string_view format) {
    ScanResult result;
    std::size_t at = 0;
    auto skipSpace = [&] {
        while (at < line.size() && IsScanSpace(line[at])) ++at;
    };
    for (std::size_t f = 0; f < format.size(); ++f) {
        const char directive = format[f];
        if (IsScanSpace(directive)) {
            skipSpace();
        } else if (directive == '%' && f + 1 < format.size()) {
            const char conversion = format[++f];
            skipSpace();
            const std::size_t begin = at;
            if (conversion == 'u') {
                std::uint64_t value = 0;
                while (at < line.size() && IsDigit(line[at])) {
                    value = value * 10 + static_cast<std::uint64_t>(line[at] - '0');
                    if (value > std::numeric_limits<std::uint32_t>::max()) return result;
                    ++at;
                }
                if (at == begin || result.numberCount == result.numbers.size()) return result;
                result.numbers[result.numberCount++] = static_cast<std::uint32_t>(value);
            } else {  // %s
                while (at < line.size() && !IsScanSpace(line[at])) ++at;
                if (at == begin) return result;
                result.word = line.substr(begin, at - begin);
            }
            ++result.converted;
        } else {
            if (at >= line.size() || line[at] != directive) return result;
            ++at;
        }
    }
    return result;
}

// Reads bytes into buffer; returns the count, 0 at the end, -1 on a read
// error (with errno set).
using ChunkSource = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

// Splits a byte stream into lines ended by LF or CR LF, holding no more than
// one short line and one read buffer, whatever the input.
class LineReader {
public:
    enum class Status { Line, End, TooLong, NulByte, ReadError };

    explicit LineReader(ChunkSource chunkSource) : source(std::move(chunkSource)) {}

    // On Line, line stays valid until the next call.
    Status Next(std::string_view& line) {
        ++lineNumber;
        current.clear();
        bool sawAnything = false;
        for (;;) {
            if (next == filled) {
                const Status refill = Refill();
                if (refill == Status::ReadError) return refill;
                if (refill == Status::End) {
                    if (!sawAnything) return Status::End;
                    lineEnded = false;
                    break;
                }
            }
            sawAnything = true;
            const char* begin = buffer.data() + next;
            const std::size_t available = filled - next;
            const auto* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', available));
            const std::size_t length = lineFeed ? static_cast<std::size_t>(lineFeed - begin) : available;
            if (std::memchr(begin, '\0', length)) return Status::NulByte;
            // One more than the limit leaves room for the CR of a CR LF.
            if (current.size() + length > kMaxLineLength + 1) return Status::TooLong;
            current.append(begin, length);
            next += length;
            if (lineFeed) {
                ++next;
                if (!current.empty() && current.back() == '\r') current.pop_back();
                lineEnded = true;
                break;
            }
        }
        if (current.size() > kMaxLineLength) return Status::TooLong;
        line = current;
        return Status::Line;
    }

    int LineNumber() const { return lineNumber; }
    int ReadErrno() const { return readErrno; }
    // Whether the last line returned ended with a line feed rather than
    // with the end of the input; once at the end, whether the input did.
    bool LastLineEnded() const { return lineEnded; }

private:
    Status Refill() {
        next = 0;
        filled = 0;
        const std::ptrdiff_t count = source(buffer.data(), buffer.size());
        if (count < 0) {
            readErrno = errno;
            return Status::ReadError;
        }
        filled = static_cast<std::size_t>(count);
        return filled == 0 ? Status::End : Status::Line;
    }

    ChunkSource source;
    std::array<char, 64 * 1024> buffer{};
    std::size_t next = 0;
    std::size_t filled = 0;
    std::string current;
    int lineNumber = 0;
    int readErrno = 0;
    bool lineEnded = true;
};

// Change times of one output as they are read, rounded and within the
// cycle. Repeated times are folded away from time to time so that a file
// naming the same times over and over cannot grow memory without bound.
class ChangeCollector {
public:
    void Add(std::uint32_t ms) {
        times.push_back(ms);
        if (times.size() >= foldAt) {
            Fold();
            foldAt = std::max<std::size_t>(2 * times.size(), kFirstFold);
        }
    }

    std::vector<TimeValue> TakeTimes() {
        Fold();
        std::vector<TimeValue> values;
        values.reserve(times.size());
        for (std::uint32_t ms : times) values.emplace_back(ms);
        times = {};
        return values;
    }

private:
    static constexpr std::size_t kFirstFold = 1 << 16;

    void Fold() {
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
    }

    std::vector<std::uint32_t> times;
    std::size_t foldAt = kFirstFold;
};

ReadResult Refusal(int line, std::string_view reason) { return Failure{line, std::string(reason)}; }

// The failure for a line that could not be read; nothing for a plain line or
// the end of the file.
std::optional<ReadResult> UnreadableLine(LineReader::Status status, const LineReader& reader) {
    switch (status) {
        case LineReader::Status::TooLong: return Refusal(reader.LineNumber(), "line longer than 255 characters");
        case LineReader::Status::NulByte: return Refusal(reader.LineNumber(), "NUL byte (binary data)");
        case LineReader::Status::ReadError:
            return Refusal(0, std::string("cannot read file: ") + std::strerror(reader.ReadErrno()));
        case LineReader::Status::Line:
        case LineReader::Status::End: break;
    }
    return std::nullopt;
}

ReadResult ReadSequenceLines(LineReader& reader) {
    std::string_view line;
    LineReader::Status status = reader.Next(line);
    if (auto failure = UnreadableLine(status, reader)) return *failure;
    if (status == LineReader::Status::End) return Refusal(1, "empty file");

    const ScanResult header = ScanLine(line, kHeaderFormat);
    if (header.converted != 3) return Refusal(1, "not a sequence file header");
    // The token keeps whatever wraps the model text (the writer's quotes);
    // those two characters are not compared.
    const std::string_view deviceToken = header.word;
    const std::optional<int> deviceIndex = deviceToken.size() >= 2
                                               ? DeviceIndexFromModelText(deviceToken.substr(1, deviceToken.size() - 2))
                                               : std::nullopt;
    if (!deviceIndex) return Refusal(1, "unknown device model");
    const TimeValue cycle(header.numbers[1]);
    if (cycle.ms == 0) return Refusal(1, "cycle shorter than one time step");

    Sequence sequence = Sequence::ForDevice(*deviceIndex, cycle);
    std::vector<ChangeCollector> collected(sequence.outputs.size());

    bool ended = false;
    bool closed = false;
    while (!ended) {
        status = reader.Next(line);
        if (auto failure = UnreadableLine(status, reader)) return *failure;
        if (status == LineReader::Status::End) break;
        if (line == kClosingLine) {
            closed = true;
            break;
        }
        if (line == kNoRepeatLine) {
            sequence.repeat = false;
            continue;
        }
        const ScanResult start = ScanLine(line, kOutputFormat);
        if (start.converted != 2) return Refusal(reader.LineNumber(), "unexpected line");
        const std::uint32_t number = start.numbers[0];
        if (number >= sequence.outputs.size())
            return Refusal(reader.LineNumber(),
                           "no output " + std::to_string(number) + " on device " + DeviceModelText(*deviceIndex));
        sequence.outputs[number].SetInitialState(start.numbers[1] != 0);

        for (;;) {
            status = reader.Next(line);
            if (auto failure = UnreadableLine(status, reader)) return *failure;
            if (status == LineReader::Status::End) {
                ended = true;
                break;
            }
            const ScanResult insert = ScanLine(line, kInsertFormat);
            if (insert.converted == 1) {
                const TimeValue change(insert.numbers[0]);
                if (change.ms <= cycle.ms) collected[number].Add(change.ms);
            } else if (line == kOutputEndLine) {
                break;
            } else {
                return Refusal(reader.LineNumber(), "unexpected line");
            }
        }
    }

    // Only the closing line is written without a line end: any other line
    // the file ends in was cut short, and what it says cannot be trusted (a
    // cut inside a number reads as a smaller one).
    if (!closed && !reader.LastLineEnded())
        return Refusal(reader.LineNumber() - 1, "the file ends in the middle of the line");

    for (std::size_t i = 0; i < collected.size(); ++i) sequence.outputs[i].AssignChanges(collected[i].TakeTimes());
    ReadResult read(std::move(sequence));
    read.noClosingLine = !closed;
    return read;
}

}  // namespace

ReadResult ReadSequence(std::istream& in) {
    LineReader reader([&in](char* buffer, std::size_t size) -> std::ptrdiff_t {
        in.read(buffer, static_cast<std::streamsize>(size));
        if (in.bad()) {
            errno = EIO;
            return -1;
        }
        return static_cast<std::ptrdiff_t>(in.gcount());
    });
    return ReadSequenceLines(reader);
}

ReadResult ReadSequenceFile(const std::filesystem::path& path, SourceKind accepted) {
    const bool regularOnly = accepted == SourceKind::RegularFile;
    // Without O_NONBLOCK, opening a pipe would wait for a writer before the
    // file type could be looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0) return Refusal(0, std::string("cannot open file: ") + std::strerror(errno));
    auto refuse = [fd](std::string_view reason) {
        ::close(fd);
        return Refusal(0, "cannot open file: " + std::string(reason));
    };
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (regularOnly) {
        if (!known) return refuse(std::strerror(errno));
        if (!S_ISREG(info.st_mode)) return refuse("not a regular file");
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(std::strerror(errno));
    } else if (known && S_ISDIR(info.st_mode)) {
        return refuse(std::strerror(EISDIR));
    }
    LineReader reader([fd](char* buffer, std::size_t size) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t count = ::read(fd, buffer, size);
            if (count >= 0 || errno != EINTR) return count;
        }
    });
    ReadResult result = ReadSequenceLines(reader);
    ::close(fd);
    return result;
}

Outcome<void> SaveSequenceFile(const std::filesystem::path& path, const Sequence& sequence) {
    return WriteFileAtomically(path, WriteSequenceText(sequence));
}

}  // namespace brivon
