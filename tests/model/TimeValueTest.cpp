/*
 * These tests check how time text is read and written. ParseTime reads clock, day and
 * number-with-unit forms into milliseconds and rounds them down to the current time step.
 * FormatMilliseconds writes days, hours, minutes and seconds, and building a TimeValue from a
 * number rounds it down to the step. The fixture sets a one-second step for each test; some tests
 * narrow it to 1 ms inside their own scope. The last tests check that text read back gives the
 * same time and that the process locale changes neither reading nor writing.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GermanLocale.h"
#include "ModelTestSupport.h"
#include "TimeValue.h"

namespace brivon {
namespace {

class TimeValueTest : public ::testing::Test {
protected:
    // With a 1000 ms step, fractions of a second are dropped when read, so "00:00:05.7" gives
    // 5000.
    ScopedTimeStep step{1000};
};

struct ParseCase {
    const char* input;
    std::uint32_t ms;
    const char* text;
};

TEST_F(TimeValueTest, ParsesEveryForm) {
    // Worked example: "1:2:3" is 3600000 + 120000 + 3000 = 3723000 ms. The largest input,
    // 4294967295 ms, rounds down to 4294967000, which is 49 days (4233600000) plus 61367000 ms,
    // that is 17:02:47.
    const ParseCase cases[] = {
        // hours, minutes, seconds
        {"01:02:03", 3'723'000, "01:02:03"},
        {"1:2:3", 3'723'000, "01:02:03"},
        {"1.2.3", 3'723'000, "01:02:03"},
        {"25:00:00", 90'000'000, "1d 01:00:00"},
        {"00:90:00", 5'400'000, "01:30:00"},
        {"00:00:05.7", 5'000, "00:00:05"},
        {"00:00:00.999", 0, "00:00:00"},
        // the day form falls back to hours when its seconds are missing
        {"1d 02:03", 3'723'000, "01:02:03"},
        // minutes, seconds
        {"12:30", 750'000, "00:12:30"},
        {"1.5", 65'000, "00:01:05"},
        // days
        {"1d 02:03:04", 93'784'000, "1d 02:03:04"},
        {"2 x 00:00:10", 172'810'000, "2d 00:00:10"},
        // number and unit
        {"90 s", 90'000, "00:01:30"},
        {"1.5h", 5'400'000, "01:30:00"},
        {"0.5 min", 30'000, "00:00:30"},
        {"3 Hrs", 10'800'000, "03:00:00"},
        {"2 days", 172'800'000, "2d 00:00:00"},
        {"100 h", 360'000'000, "4d 04:00:00"},
        {"1e1 s", 10'000, "00:00:10"},
        {"   5 min", 300'000, "00:05:00"},
        {"2 SeCoNdS", 2'000, "00:00:02"},
        {"1 minute", 60'000, "00:01:00"},
        {"+5 m", 300'000, "00:05:00"},
        {"0x1p4 sec", 16'000, "00:00:16"},
        // the largest time, in each form
        {"49d 17:02:47.295", 4'294'967'000, "49d 17:02:47"},
        {"1193:02:47.295", 4'294'967'000, "49d 17:02:47"},
        {"71582:47", 4'294'967'000, "49d 17:02:47"},
        {"4294967.295 s", 4'294'967'000, "49d 17:02:47"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome<TimeValue> parsed = ParseTime(c.input);
        // ASSERT stops this case at a failed parse and shows the reason, so the value checks never
        // read a failed outcome.
        ASSERT_TRUE(parsed.ok) << parsed.failure.reason;
        EXPECT_EQ(parsed.value.ms, c.ms);
        // text is the canonical formatting, not the input, e.g. "1.2.3" comes back as "01:02:03".
        EXPECT_EQ(parsed.value.text, c.text);
    }
}

TEST_F(TimeValueTest, RejectsWhatIsNotATimeAndSaysWhy) {
    // Leading spaces are accepted ("   5 min" parses) but trailing ones are not. A bare number,
    // the singular "hr" and a "ms" unit have no form either.
    const char* const noForm[] = {
        "", "   ", "5 min ", "01:02:03 ", "10", "3 hr", "5 ms", "5 SECONDZ", "min", "1:", "1::2", "12:30x",
    };
    for (const char* input : noForm) {
        SCOPED_TRACE(input);
        const Outcome<TimeValue> parsed = ParseTime(input);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.failure, Failure::Because("no form of a time"));
    }
    // clang-format off
    const char* const outOfRange[] = {
        // negative numbers
        "-5 s", "-1:00", "00:-1:00", "00:00:-1", "-1d 00:00:00",
        // beyond 4,294,967,295 ms: refused, never wrapped into range
        "49d 17:02:47.296", "1193:02:47.296", "1193:02:48", "71583 min", "4294967.296 s", "50 days",
        "99999999999999999999:00:00", "1e300 h", "1e400 s",
        // too small for a double
        "1e-400 s",
        // not finite
        "inf s", "-inf s", "nan s", "1:inf", "00:00:nan",
    };
    // clang-format on
    for (const char* input : outOfRange) {
        SCOPED_TRACE(input);
        const Outcome<TimeValue> parsed = ParseTime(input);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.failure, Failure::Because("not a time from 0 to 4294967295 ms"));
    }
    // A NUL would end the text early for a reader of C strings.
    const Outcome<TimeValue> withNul = ParseTime(std::string_view("5 min\0x", 7));
    EXPECT_FALSE(withNul.ok);
    EXPECT_EQ(withNul.failure, Failure::Because("a NUL character in the text"));
}

// Formatting does not round to the step: a value below a whole second shows its fraction, and the
// seconds field then drops its leading zero, e.g. 5500 gives "00:00:5.5".
TEST_F(TimeValueTest, FormatsDaysHoursMinutesSeconds) {
    // clang-format off
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "00:00:00"},          {5'000, "00:00:05"},           {65'000, "00:01:05"},
        {3'600'000, "01:00:00"},  {86'400'000, "1d 00:00:00"},   {90'061'000, "1d 01:01:01"},
        {360'000'000, "4d 04:00:00"}, {4'294'967'000, "49d 17:02:47"},
        // below the step of a second a fraction shows
        {5'500, "00:00:5.5"},     {59'999, "00:00:59.999"},       {86'400'001, "1d 00:00:0.001"},
    };
    // clang-format on
    for (const auto& [ms, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FormatMilliseconds(ms), text);
    }
    EXPECT_EQ(TimeValue().text, "00:00:00");
}

TEST_F(TimeValueTest, BuildingFromANumberRoundsDownToTheStep) {
    // 1999 rounds down to 1000 and 999 down to 0 at the one-second step.
    EXPECT_EQ(TimeValue(1'999).ms, 1'000u);
    EXPECT_EQ(TimeValue(999).text, "00:00:00");
    const TimeValue largest(4'294'967'295u);
    EXPECT_EQ(largest.ms, 4'294'967'000u);
    EXPECT_EQ(largest.text, "49d 17:02:47");

    // Inside this scope the step is 1 ms, so the 500 ms fraction is kept both when building from a
    // number and when parsing.
    ScopedTimeStep milliseconds(1);
    const TimeValue fraction(5'500);
    EXPECT_EQ(fraction.ms, 5'500u);
    EXPECT_EQ(fraction.text, "00:00:5.5");
    const Outcome<TimeValue> parsed = ParseTime("00:00:5.5");
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.value.ms, 5'500u);
}

TEST_F(TimeValueTest, ParsingAFormattedTimeGivesItBack) {
    // The fixed seed 7 makes the 2000 random times the same on every run; passing each through
    // TimeValue rounds it to the step before the round trip.
    std::vector<std::uint32_t> times = {0, 1'000, 59'000, 60'000, 3'599'000, 86'399'000, 86'400'000, 4'294'967'000};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> anyTime;
    for (int i = 0; i < 2000; ++i) times.push_back(TimeValue(anyTime(random)).ms);
    for (const std::uint32_t ms : times) {
        const TimeValue original(ms);
        const Outcome<TimeValue> parsed = ParseTime(original.text);
        ASSERT_TRUE(parsed.ok) << original.text;
        EXPECT_EQ(parsed.value.ms, original.ms) << original.text;
    }
}

// The toolkit sets the process locale from the environment; a locale with a
// decimal comma must change neither what is read nor what is written.
TEST_F(TimeValueTest, IgnoresTheProcessLocale) {
    const GermanLocale* german = GermanLocale::Get();
    // Without a German locale installed the test is skipped rather than failed.
    if (!german) GTEST_SKIP() << GermanLocale::Unavailable();
    const ScopedGermanCLocale decimalComma(*german);
    ASSERT_TRUE(decimalComma.Active());
    // Checking that the decimal point really is a comma makes sure the rest of the test runs under
    // the locale it means to check.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ScopedTimeStep milliseconds(1);
    EXPECT_EQ(ParseTime("1.5h").value.ms, 5'400'000u);
    EXPECT_EQ(ParseTime("00:00:05.7").value.ms, 5'700u);
    // Only a point marks a fraction, so a comma fails even where the locale uses one.
    EXPECT_FALSE(ParseTime("1,5h").ok);
    EXPECT_EQ(FormatMilliseconds(5'500), "00:00:5.5");
}

}  // namespace
}  // namespace brivon
