/*
 * Checks the picture layer of the sequence view: how a change list becomes alternating bands on a
 * timeline, how size text is parsed and range-checked, which axis step is picked, where the
 * picture's title, axis and columns go, and how text is measured and cut to a width. Most tests
 * are tables of cases run in a loop, each under SCOPED_TRACE so that a failure names its case.
 * ExpectTidyLayout holds the geometry rules that both layout tests check on every picture they
 * build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "SequencePicture.h"
#include "TextWidth.h"
#include "TimelineBands.h"
#include "WorkedExample.h"

namespace brivon {
namespace {

// Rows come from each change's share of the cycle: with a 60-unit cycle and height 240, changes at
// 15 and 45 land on rows 60 and 180, and the bands flip from the initial ON state. A zero cycle
// gives one band in the initial state. A change on the last instant (60 of 60, height 120) leaves
// an empty band at row 120.
TEST(TimelineBands, FollowTheChangesAndAlternate) {
    ScopedTimeStep wholeSeconds(1000);
    // clang-format off
    const struct {
        const char* what;
        ChangeList list;
        int height;
        std::vector<TimelineBand> bands;
    } cases[] = {
        {"two changes", ListOf(60, {15, 45}, true), 240,
         {{0, 60, true}, {60, 180, false}, {180, 240, true}}},
        {"no changes", ListOf(60, {}, false), 240, {{0, 240, false}}},
        {"no cycle", ListOf(0, {}, true), 240, {{0, 240, true}}},
        // Three changes on row 0: one empty band, then the state after all three.
        {"changes on the first row", ListOf(86400, {1, 2, 3}, true), 100,
         {{0, 0, true}, {0, 100, false}}},
        // Two changes on one row leave the state as it was, behind a boundary.
        {"two changes on one row", ListOf(86400, {43200, 43201}, false), 100,
         {{0, 50, false}, {50, 100, false}}},
        {"a change at the cycle's end", ListOf(60, {30, 60}, false), 120,
         {{0, 60, false}, {60, 120, true}, {120, 120, false}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case's name to any failure message in this loop pass.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TimelineBands(c.list, c.height), c.bands);
    }
}

// Text that is not two plain decimal numbers joined by 'x' or 'X' fails with the format message:
// signs, spaces, exponents, a third part, a trailing newline or a number too large to read. Text
// that reads but lies outside 240x160 to 4096x4096 fails with the range message instead, as
// 400x100000 does. The newline is escaped as \n in the quoted text.
TEST(PictureSize, ReadsWidthByHeightWithinLimits) {
    // clang-format off
    const struct {
        std::string text;
        PictureSize size;
    } good[] = {
        {"800x600",   {800, 600}},
        {"240X160",   {240, 160}},
        {"4096x4096", {4096, 4096}},
    };
    const struct {
        std::string text;
        std::string reason;
    } bad[] = {
        {"",             "invalid size '': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"800",          "invalid size '800': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"x600",         "invalid size 'x600': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"800x",         "invalid size '800x': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"-800x600",     "invalid size '-800x600': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"+800x600",     "invalid size '+800x600': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"800 x 600",    "invalid size '800 x 600': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"800x600x2",    "invalid size '800x600x2': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"1e3x600",      "invalid size '1e3x600': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"99999999999x600", "invalid size '99999999999x600': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"800x600\n",    "invalid size '800x600\\n': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {"0x400",        "size 0x400 out of range: from 240x160 to 4096x4096"},
        {"239x400",      "size 239x400 out of range: from 240x160 to 4096x4096"},
        {"400x159",      "size 400x159 out of range: from 240x160 to 4096x4096"},
        {"4097x400",     "size 4097x400 out of range: from 240x160 to 4096x4096"},
        {"400x100000",   "size 400x100000 out of range: from 240x160 to 4096x4096"},
    };
    // clang-format on
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        const Outcome<PictureSize> parsed = ParsePictureSize(c.text);
        // ASSERT stops this case before the value of a failed outcome is read, and prints its
        // message.
        ASSERT_TRUE(parsed.ok) << parsed.failure.Message();
        EXPECT_EQ(parsed.value, c.size);
    }
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        const Outcome<PictureSize> parsed = ParsePictureSize(c.text);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.failure.Message(), c.reason);
    }
}

// The step is the shortest one that gives no more labels than allowed, counting the label at 0.
// With a 60 s cycle and 11 labels, 5 s gives 60/5+1 = 13 labels, too many, and 10 s gives 7. With
// 1 d and 11 labels, 3 h gives 9 labels. The last case's cycle is just under the uint32_t limit.
TEST(AxisStep, IsTheShortestWholeUnitThatLeavesFewEnoughLabels) {
    // All times here are in milliseconds.
    constexpr std::uint32_t s = 1000, min = 60 * s, h = 60 * min, d = 24 * h;
    // clang-format off
    const struct {
        std::uint32_t cycle;
        int labels;
        std::uint32_t step;
    } cases[] = {
        {60 * s,  11, 10 * s},    // 7 labels; 5 s would need 13
        {5 * s,   11, 1 * s},
        {0,       11, 1 * s},     // only the label at 0
        {1 * h,   11, 10 * min},
        {1 * h,   61, 1 * min},   // exactly 61 labels
        {1 * h,   60, 2 * min},
        {1 * d,   11, 3 * h},
        {1 * d,   2,  1 * d},     // the start and the end
        {1 * d,   1,  1 * d},     // never fewer than those two
        {4294967000u, 2, 28 * d}, // the longest cycle: 28 d and its end
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cycle) + " ms, " + std::to_string(c.labels) + " labels");
        EXPECT_EQ(AxisStep(c.cycle, c.labels), c.step);
    }
}

// The picture's parts lie inside it and do not overlap: the axis left of
// the columns, the columns side by side, each header above its timeline.
void ExpectTidyLayout(const SequencePicture& picture) {
    // ASSERT, since the checks below index columns[0].
    ASSERT_FALSE(picture.columns.empty());
    // The first timeline must start right of the axis ticks' right edge.
    int left = picture.tickRight;
    for (const PictureColumn& column : picture.columns) {
        EXPECT_GT(column.timeline.x, left);
        EXPECT_EQ(column.timeline.width, picture.columns[0].timeline.width);
        EXPECT_GT(column.timeline.width, 0);
        EXPECT_EQ(column.stateBox.x, column.timeline.x);
        EXPECT_LT(column.name.baseline, column.stateBox.y);
        EXPECT_LE(column.stateBox.y + column.stateBox.height, column.timeline.y);
        EXPECT_GT(column.stateBox.y, picture.title.baseline);
        // The next column must start strictly right of this one's right edge, so neighbouring
        // columns never touch.
        left = column.timeline.x + column.timeline.width;
        EXPECT_LE(left, picture.size.width);
        EXPECT_LE(column.timeline.y + column.timeline.height, picture.size.height);
    }
    // Ticks are checked against the first column only, since every timeline has the same width and
    // the checks above place them side by side.
    for (const AxisTick& tick : picture.ticks) {
        EXPECT_GE(tick.y, picture.columns[0].timeline.y);
        EXPECT_LE(tick.y, picture.columns[0].timeline.y + picture.columns[0].timeline.height);
        EXPECT_LT(tick.label.x, picture.tickLeft);
        EXPECT_GT(tick.label.x, 0);
    }
}

// Each device's outputs are drawn in the smallest, the default and a larger size. Output 1 starts
// ON and output 2 changes at 1 s, 1800 s and 3599 s, so the bands run from the top nearly to the
// bottom.
TEST(SequencePicture, ShowsEveryOutputWithItsStartAndBands) {
    ScopedTimeStep wholeSeconds(1000);
    for (int device = 0; device < 3; ++device) {
        for (const PictureSize size : {kSmallestPicture, kDefaultPictureSize, PictureSize{1200, 800}}) {
            SCOPED_TRACE("device " + std::to_string(device) + ", " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            Sequence sequence = Sequence::ForDevice(device, Seconds(3600));
            sequence.outputs[1].SetInitialState(true);
            sequence.outputs[2].AssignChanges({Seconds(1), Seconds(1800), Seconds(3599)});
            const SequencePicture picture = LayoutPicture(sequence, size);
            ExpectTidyLayout(picture);
            ASSERT_EQ(picture.columns.size(), sequence.outputs.size());
            for (std::size_t i = 0; i < picture.columns.size(); ++i) {
                const PictureColumn& column = picture.columns[i];
                // A column too narrow for the whole heading shows the number.
                EXPECT_EQ(column.name.text,
                          size.width >= kDefaultPictureSize.width ? "Output " + std::to_string(i) : std::to_string(i));
                EXPECT_EQ(column.startsOn, sequence.outputs[i].InitialState());
                EXPECT_EQ(column.stateLabel.text, column.startsOn ? "ON" : "OFF");
                // Bands must match TimelineBands at the column's own height, so the layout adds no
                // rows of its own.
                EXPECT_EQ(column.bands, TimelineBands(sequence.outputs[i], column.timeline.height));
            }
        }
    }
}

// Cycles of a day or more get a "Nd " prefix. The 2 d 1 h cycle gets a 6 h step whose last label
// is 2d 00:00:00, short of the cycle's end, while the 60 s cycle's labels reach 00:01:00 exactly.
// A zero cycle shows only 00:00:00.
TEST(SequencePicture, TitleAndAxisTellModelCycleAndRepeat) {
    ScopedTimeStep wholeSeconds(1000);
    const struct {
        Sequence sequence;
        std::string title;
        std::vector<std::string> labels;
    } cases[] = {
        {WorkedExample(true),
         "Model 31000, cycle 00:01:00, repeat on",
         {"00:00:00", "00:00:10", "00:00:20", "00:00:30", "00:00:40", "00:00:50", "00:01:00"}},
        {WorkedExample(false),
         "Model 31000, cycle 00:01:00, repeat off",
         {"00:00:00", "00:00:10", "00:00:20", "00:00:30", "00:00:40", "00:00:50", "00:01:00"}},
        {Sequence::ForDevice(2, TimeValue(0)), "Model 31027, cycle 00:00:00, repeat on", {"00:00:00"}},
        {Sequence::ForDevice(1, Seconds(2 * 86400 + 3600)),
         "Model 31014, cycle 2d 01:00:00, repeat on",
         {"00:00:00", "06:00:00", "12:00:00", "18:00:00", "1d 00:00:00", "1d 06:00:00", "1d 12:00:00", "1d 18:00:00",
          "2d 00:00:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const SequencePicture picture = LayoutPicture(c.sequence, kDefaultPictureSize);
        EXPECT_EQ(picture.title.text, c.title);
        std::vector<std::string> labels;
        for (const AxisTick& tick : picture.ticks) labels.push_back(tick.label.text);
        EXPECT_EQ(labels, c.labels);
        // Each tick lies at the row TimelineRow gives for its time, measured from the first
        // timeline's top.
        const int height = picture.columns[0].timeline.height;
        for (const AxisTick& tick : picture.ticks)
            EXPECT_EQ(tick.y - picture.columns[0].timeline.y, TimelineRow(tick.ms, c.sequence.cycle.ms, height));
        ExpectTidyLayout(picture);
    }
}

// Bold text is wider: "OFF" takes 24 pixels in the normal weight and 29 in bold. At size 2048 a
// digit's width equals its advance, 1303.
TEST(TextWidth, SumsTheFontsAdvancesRoundedUpToWholePixels) {
    // clang-format off
    const struct {
        std::string text;
        int fontSize;
        FontWeight weight;
        int width;
    } cases[] = {
        {"",         12, FontWeight::Normal, 0},
        {"0",        12, FontWeight::Normal, 8},    // 1303/2048 x 12 = 7.6
        {"00:00:00", 12, FontWeight::Normal, 58},   // six digits of 8, two colons of 5
        {"OFF",      12, FontWeight::Normal, 24},
        {"OFF",      12, FontWeight::Bold,   29},
        {"0",        2048, FontWeight::Normal, 1303},
        {"\u2026",   12, FontWeight::Normal, 12},  // outside ASCII: one font size
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextWidth(c.text, c.fontSize, c.weight), c.width);
    }
}

// For every width below the full one, the cut fits the width. It is empty only when even the
// ellipsis would not fit. Otherwise it is a prefix of the title plus an ellipsis, and that prefix
// never ends in a space or a comma.
TEST(TextWidth, CutsAfterAWholeCharacterWithAnEllipsis) {
    const std::string title = "Model 31000, cycle 00:01:00, repeat on";
    const int whole = TextWidth(title, 12, FontWeight::Bold);
    EXPECT_EQ(TextCutToWidth(title, whole, 12, FontWeight::Bold), title);
    for (int width = whole - 1; width >= 0; --width) {
        SCOPED_TRACE(width);
        const std::string cut = TextCutToWidth(title, width, 12, FontWeight::Bold);
        EXPECT_LE(TextWidth(cut, 12, FontWeight::Bold), width);
        if (cut.empty()) {
            EXPECT_LT(width, TextWidth("\u2026", 12, FontWeight::Bold));
            continue;
        }
        ASSERT_TRUE(cut.ends_with("\u2026"));
        // U+2026 takes three bytes in UTF-8, so dropping three bytes leaves the kept prefix.
        const std::string kept = cut.substr(0, cut.size() - 3);
        EXPECT_TRUE(title.starts_with(kept));
        EXPECT_FALSE(kept.ends_with(" ") || kept.ends_with(","));
    }
    EXPECT_EQ(TextCutToWidth(title, 60, 12, FontWeight::Bold), "Model\u2026");
}

}  // namespace
}  // namespace brivon
