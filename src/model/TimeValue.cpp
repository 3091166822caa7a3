#include "TimeValue.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <system_error>

namespace brivon {

namespace {

std::atomic<std::uint32_t> timeStep{1};

constexpr std::uint32_t kMsPerSecond = 1000;
constexpr std::uint32_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::uint32_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::uint32_t kMsPerDay = 24 * kMsPerHour;
constexpr std::uint64_t kLargestMs = std::numeric_limits<std::uint32_t>::max();

std::uint32_t RoundDownToStep(std::uint32_t ms) {
    const std::uint32_t step = TimeStep();
    return step * (ms / step);
}

void AppendTwoDigits(std::string& out, std::uint32_t value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// "%02g" of a float, written without the C library so that the process locale
// (which the toolkit takes from the environment) cannot turn the point into a
// comma.
void AppendSeconds(std::string& out, std::uint32_t restMs) {
    const auto seconds = static_cast<float>(static_cast<double>(restMs) / 1000.0);
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::general, 6);
    const auto length = static_cast<std::size_t>(result.ptr - buffer.data());
    if (length < 2) out.append(2 - length, '0');
    out.append(buffer.data(), length);
}

// The input as the tokens of the four forms read it. Every token skips white
// space first; none of them consumes white space after itself, so trailing
// blanks are left over and make a form fail.
class TokenReader {
public:
    explicit TokenReader(std::string_view input) : text(input) {}

    bool AtEnd() const { return pos == text.size(); }

    // An unsigned decimal integer that, like the formatted reading of an
    // unsigned number, admits a leading sign. A negative value is not a time.
    enum class IntRead { Fail, Negative, Ok };
    IntRead ReadInt(std::uint64_t& value) {
        SkipBlanks();
        bool negative = false;
        std::size_t at = pos;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
        const char* first = text.data() + at;
        const char* last = text.data() + text.size();
        std::uint64_t parsed = 0;
        const auto [ptr, ec] = std::from_chars(first, last, parsed, 10);
        if (ptr == first) return IntRead::Fail;  // no digits
        pos = static_cast<std::size_t>(ptr - text.data());
        // Too many digits for 64 bits: far beyond any time, whatever the field.
        if (ec == std::errc::result_out_of_range) parsed = std::numeric_limits<std::uint64_t>::max();
        value = parsed;
        return negative && parsed != 0 ? IntRead::Negative : IntRead::Ok;
    }

    // A real number as the formatted reading of a double takes it: optional
    // sign, decimal digits with fraction and exponent, hexadecimal, inf, nan.
    // A number a double cannot hold, too large or too small, reads as not
    // finite and so is no time.
    bool ReadReal(double& value) {
        SkipBlanks();
        bool negative = false;
        std::size_t at = pos;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) return false;
        const char* first = text.data() + at;
        const char* last = text.data() + text.size();
        double parsed = 0;
        std::from_chars_result read{first, std::errc{}};
        const bool hexPrefix = at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
        if (hexPrefix) read = std::from_chars(first + 2, last, parsed, std::chars_format::hex);
        // "0x" without hexadecimal digits is the number 0 followed by an x.
        if (!hexPrefix || read.ptr == first + 2) read = std::from_chars(first, last, parsed);
        if (read.ptr == first) return false;
        pos = static_cast<std::size_t>(read.ptr - text.data());
        if (read.ec == std::errc::result_out_of_range) parsed = std::numeric_limits<double>::infinity();
        value = negative ? -parsed : parsed;
        return true;
    }

    // Any one non-blank character.
    bool ReadSeparator() {
        SkipBlanks();
        if (AtEnd()) return false;
        ++pos;
        return true;
    }

    // The longest run of non-blank characters.
    bool ReadWord(std::string_view& word) {
        SkipBlanks();
        const std::size_t start = pos;
        while (pos < text.size() && !IsBlank(text[pos])) ++pos;
        word = text.substr(start, pos - start);
        return !word.empty();
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
    void SkipBlanks() {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
    }

    std::string_view text;
    std::size_t pos = 0;
};

// What one form made of the input: no match (the next form is tried), a
// match whose value is not a time, or a match with its exact milliseconds.
struct FormResult {
    enum Kind { NoMatch, Invalid, Value } kind = NoMatch;
    std::uint64_t ms = 0;
};

constexpr FormResult kNoMatch{FormResult::NoMatch, 0};
constexpr FormResult kInvalid{FormResult::Invalid, 0};

// trunc(number * factor) when it is a time, else nothing. The comparison is
// made before converting, so no value ever wraps.
std::optional<std::uint64_t> TruncatedProduct(double number, double factor) {
    if (!std::isfinite(number) || number < 0) return std::nullopt;
    const double product = number * factor;
    if (!(product < static_cast<double>(kLargestMs) + 1.0)) return std::nullopt;
    return static_cast<std::uint64_t>(product);
}

// The whole minutes of a form plus its seconds field.
FormResult Finish(std::uint64_t wholeMs, double seconds) {
    const auto fractionMs = TruncatedProduct(seconds, kMsPerSecond);
    if (!fractionMs) return kInvalid;
    const std::uint64_t total = wholeMs + *fractionMs;
    if (total > kLargestMs) return kInvalid;
    return {FormResult::Value, total};
}

// Reads the integer fields of a form. A field above 32 bits makes any time
// beyond range (every field is worth at least a minute), and bounding them
// keeps the sums below in 64 bits.
struct IntFields {
    bool valid = true;
    bool Read(TokenReader& reader, std::uint64_t& value) {
        switch (reader.ReadInt(value)) {
            case TokenReader::IntRead::Fail: return false;
            case TokenReader::IntRead::Negative: valid = false; break;
            case TokenReader::IntRead::Ok: break;
        }
        if (value > kLargestMs) valid = false;
        return true;
    }
};

// INT WORD INT SEP INT SEP REAL: days, any word, hours, minutes, seconds.
FormResult DaysForm(std::string_view input) {
    TokenReader reader(input);
    IntFields ints;
    std::uint64_t days = 0, hours = 0, minutes = 0;
    std::string_view word;
    double seconds = 0;
    if (!ints.Read(reader, days) || !reader.ReadWord(word) || !ints.Read(reader, hours) || !reader.ReadSeparator() ||
        !ints.Read(reader, minutes) || !reader.ReadSeparator() || !reader.ReadReal(seconds))
        return kNoMatch;
    if (!reader.AtEnd()) return kNoMatch;
    if (!ints.valid) return kInvalid;
    return Finish(((days * 24 + hours) * 60 + minutes) * kMsPerMinute, seconds);
}

// INT SEP INT SEP REAL: hours, minutes, seconds.
FormResult HoursForm(std::string_view input) {
    TokenReader reader(input);
    IntFields ints;
    std::uint64_t hours = 0, minutes = 0;
    double seconds = 0;
    if (!ints.Read(reader, hours) || !reader.ReadSeparator() || !ints.Read(reader, minutes) ||
        !reader.ReadSeparator() || !reader.ReadReal(seconds))
        return kNoMatch;
    if (!reader.AtEnd()) return kNoMatch;
    if (!ints.valid) return kInvalid;
    return Finish((hours * 60 + minutes) * kMsPerMinute, seconds);
}

// INT SEP REAL: minutes, seconds.
FormResult MinutesForm(std::string_view input) {
    TokenReader reader(input);
    IntFields ints;
    std::uint64_t minutes = 0;
    double seconds = 0;
    if (!ints.Read(reader, minutes) || !reader.ReadSeparator() || !reader.ReadReal(seconds)) return kNoMatch;
    if (!reader.AtEnd()) return kNoMatch;
    if (!ints.valid) return kInvalid;
    return Finish(minutes * kMsPerMinute, seconds);
}

std::optional<double> UnitFactor(std::string_view word) {
    struct Unit {
        std::string_view name;
        std::uint32_t factor;
    };
    static constexpr std::array<Unit, 17> units{{
        {"S", kMsPerSecond},
        {"SEC", kMsPerSecond},
        {"SECS", kMsPerSecond},
        {"SECOND", kMsPerSecond},
        {"SECONDS", kMsPerSecond},
        {"M", kMsPerMinute},
        {"MIN", kMsPerMinute},
        {"MINS", kMsPerMinute},
        {"MINUTE", kMsPerMinute},
        {"MINUTES", kMsPerMinute},
        {"H", kMsPerHour},
        {"HRS", kMsPerHour},
        {"HOUR", kMsPerHour},
        {"HOURS", kMsPerHour},
        {"D", kMsPerDay},
        {"DAY", kMsPerDay},
        {"DAYS", kMsPerDay},
    }};
    std::string upper(word);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Unit& unit : units)
        if (unit.name == upper) return unit.factor;
    return std::nullopt;
}

// REAL WORD: a number and a unit word.
FormResult UnitForm(std::string_view input) {
    TokenReader reader(input);
    double number = 0;
    std::string_view word;
    if (!reader.ReadReal(number) || !reader.ReadWord(word) || !reader.AtEnd()) return kNoMatch;
    const auto factor = UnitFactor(word);
    if (!factor) return kNoMatch;
    const auto ms = TruncatedProduct(number, *factor);
    if (!ms) return kInvalid;
    return {FormResult::Value, *ms};
}

}  // namespace

std::uint32_t TimeStep() { return timeStep.load(std::memory_order_relaxed); }

void SetTimeStep(std::uint32_t millisecondsPerStep) {
    // A step of 0 would divide by zero in every rounding.
    if (millisecondsPerStep != 0) timeStep.store(millisecondsPerStep, std::memory_order_relaxed);
}

TimeValue::TimeValue(std::uint32_t milliseconds) : ms(RoundDownToStep(milliseconds)), text(FormatMilliseconds(ms)) {}

std::string FormatMilliseconds(std::uint32_t ms) {
    std::string out;
    std::uint32_t rest = ms;
    if (const std::uint32_t days = rest / kMsPerDay; days >= 1) {
        out += std::to_string(days);
        out += "d ";
        rest %= kMsPerDay;
    }
    AppendTwoDigits(out, rest / kMsPerHour);
    out += ':';
    rest %= kMsPerHour;
    AppendTwoDigits(out, rest / kMsPerMinute);
    out += ':';
    rest %= kMsPerMinute;
    AppendSeconds(out, rest);
    return out;
}

void FormatTime(TimeValue& value) { value.text = FormatMilliseconds(value.ms); }

Outcome<TimeValue> ParseTime(std::string_view input) {
    // A text field never holds a NUL; one here would hide the rest of the input.
    if (input.find('\0') != std::string_view::npos) return Failure::Because("a NUL character in the text");
    for (const auto form : {DaysForm, HoursForm, MinutesForm, UnitForm}) {
        const FormResult result = form(input);
        if (result.kind == FormResult::NoMatch) continue;
        if (result.kind == FormResult::Invalid) return Failure::Because("not a time from 0 to 4294967295 ms");
        return TimeValue(static_cast<std::uint32_t>(result.ms));
    }
    return Failure::Because("no form of a time");
}

}  // namespace brivon
