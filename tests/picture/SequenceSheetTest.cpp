/*
 * Checks the printed sheet: on A4 and Letter every line stays inside a 36-point margin, the page
 * count stays within kMostSheetPages, and no line on the first page overlaps the picture. A second
 * test checks the paper sizes in points and the lookup of paper names.
 */
#include <gtest/gtest.h>

#include <string>

#include "ModelTestSupport.h"
#include "PictureCases.h"
#include "SequenceSheet.h"
#include "TextWidth.h"
#include "WorkedExample.h"

namespace brivon {
namespace {

// The width of a line as the writer sets it; every character of the
// fixed-width font advances 1233/2048 of its size.
double LineWidth(const SheetLine& line) {
    // Monospace width counts bytes: 10 characters at size 10 take 10 × 1233/2048 × 10 ≈ 60.2
    // points.
    if (line.font == SheetFont::Mono) return static_cast<double>(line.text.size()) * 1233 / 2048 * line.size;
    return TextWidth(line.text, line.size, line.font == SheetFont::SansBold ? FontWeight::Bold : FontWeight::Normal);
}

TEST(SequenceSheet, EveryLineStaysOnThePaperAndOffThePicture) {
    ScopedTimeStep wholeSeconds(1000);
    // A 300-character name is wider than any line on either paper.
    const std::string longName(300, 'n');
    const struct {
        std::string what;
        Sequence sequence;
        std::string name;
    } cases[] = {
        {"the worked example", WorkedExample(false), "lights.bvq"},
        {"many changes and a long name", ManyChanges(2000), longName},
    };
    for (const auto& c : cases) {
        for (const Paper paper : {Paper::A4, Paper::Letter}) {
            SCOPED_TRACE(c.what + (paper == Paper::A4 ? " on A4" : " on letter"));
            const SequenceSheet sheet = LayoutSheet(c.sequence, c.name, paper);
            ASSERT_FALSE(sheet.pages.empty());
            EXPECT_LE(sheet.pages.size(), kMostSheetPages);
            EXPECT_GT(sheet.pictureY + sheet.picture.size.height, 0);
            for (std::size_t page = 0; page < sheet.pages.size(); ++page) {
                for (const SheetLine& line : sheet.pages[page].lines) {
                    SCOPED_TRACE("page " + std::to_string(page + 1) + ": " + line.text);
                    EXPECT_GE(line.x, 36);
                    EXPECT_LE(line.x + LineWidth(line), sheet.paper.width - 36);
                    EXPECT_GE(line.baseline - line.size, 36);
                    EXPECT_LE(line.baseline, sheet.paper.height - 36);
                    if (page > 0) continue;
                    // A line counts as clear of the picture when it starts at or right of its
                    // right edge, has its baseline at or above its top, or has its top (baseline
                    // minus size) at or below its bottom. A line left of the picture does not
                    // count.
                    const bool besidePicture = line.x >= sheet.pictureX + sheet.picture.size.width ||
                                               line.baseline <= sheet.pictureY ||
                                               line.baseline - line.size >= sheet.pictureY + sheet.picture.size.height;
                    EXPECT_TRUE(besidePicture);
                }
            }
        }
    }
}

TEST(SequenceSheet, NamesThePaperSizesInPoints) {
    // A4 is 210 × 297 mm, which is 595.276 × 841.890 points at 72 points to the inch.
    EXPECT_NEAR(SizeOfPaper(Paper::A4).width, 595.276, 0.001);
    EXPECT_NEAR(SizeOfPaper(Paper::A4).height, 841.890, 0.001);
    EXPECT_EQ(SizeOfPaper(Paper::Letter).width, 612);
    EXPECT_EQ(SizeOfPaper(Paper::Letter).height, 792);
    EXPECT_EQ(PaperNamed("A4"), Paper::A4);
    EXPECT_EQ(PaperNamed("Letter"), Paper::Letter);
    EXPECT_EQ(PaperNamed("a5"), std::nullopt);
    EXPECT_EQ(PaperNamed(""), std::nullopt);
}

}  // namespace
}  // namespace brivon
