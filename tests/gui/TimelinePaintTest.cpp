/*
 * Draws a standalone SequencerOutput into memory bitmaps and checks the pixels: band colours and
 * black outlines, the white cross-hatch over the selected interval, where the hover labels go, and
 * pixel-for-pixel agreement with a reference drawing that paints every interval one by one. The
 * fixture builds the row on a frame that is never shown. Setup reopens the document with a cycle,
 * a list of changes and an initial state, then sizes the row. Render calls DrawTimeline directly,
 * so no paint event and no main window take part.
 */
#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include <wx/dcmemory.h>

#include "SequencerOutput.h"
#include "TimelineBands.h"
#include "WxTestHarness.h"

namespace brivon {

namespace {

// These are the ON and OFF colours given to the row's constructor; the tests compare pixels
// against them exactly.
const wxColour kOn(0, 179, 11);
const wxColour kOff(175, 0, 0);
const wxColour kBlack(0, 0, 0);
const wxColour kWhite(255, 255, 255);

// Turns whole seconds into TimeValues in milliseconds, for example 15 into 15000.
std::vector<TimeValue> Seconds(const std::vector<std::uint32_t>& seconds) {
    std::vector<TimeValue> times;
    for (std::uint32_t s : seconds) times.emplace_back(s * 1000);
    return times;
}

// A row on its own (no main window) showing output 0 of a document, drawn
// into bitmaps of its size.
class TimelinePaintTest : public WxTest {
protected:
    void SetUp() override {
        SetTimeStep(kSecondStepMs);
        parent = new wxFrame(nullptr, wxID_ANY, "rows");
        row = new SequencerOutput(parent, document, 0, kOn, kOff);
    }
    // Destroying the frame also destroys the row, which is its child.
    void TearDown() override { parent->Destroy(); }

    void Setup(int height, std::uint32_t cycleSeconds, const std::vector<std::uint32_t>& changeSeconds, bool on) {
        // Clearing the minimum size lets SetSize go below the row's own minimum height.
        row->SetMinSize(wxDefaultSize);  // the test sizes the row freely
        row->SetSize(75, height);
        auto sequence = Sequence::ForDevice(0, TimeValue(cycleSeconds * 1000));
        sequence.outputs[0].AssignChanges(Seconds(changeSeconds));
        sequence.outputs[0].SetInitialState(on);
        document.Open(std::move(sequence), "");
    }

    wxImage Render() {
        // The bitmap matches the row's size, so image coordinates are the row's client
        // coordinates.
        wxBitmap bitmap(row->GetSize());
        {
            // The DC lives in its own scope so the bitmap is released from it before
            // ConvertToImage reads it.
            wxMemoryDC dc(bitmap);
            row->DrawTimeline(dc);
        }
        return bitmap.ConvertToImage();
    }

    // Delivers a synthetic motion event straight to the row, so no real pointer is needed. Add
    // mode is set first, since the hover marker is an Add-mode feature.
    void HoverAt(int y) {
        row->SetEditMode(EditMode::Add);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(row);
        motion.m_x = 10;
        motion.m_y = y;
        row->ProcessWindowEvent(motion);
    }

    SequenceDocument document;
    wxFrame* parent = nullptr;
    SequencerOutput* row = nullptr;
};

// Reads only red, green and blue; any alpha is ignored.
wxColour Pixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Which colours appear in rows [top, bottom), inside the outline columns.
std::set<std::uint32_t> ColoursIn(const wxImage& image, int top, int bottom) {
    // Columns 0 and width - 1 are skipped because they hold the vertical outline.
    std::set<std::uint32_t> colours;
    for (int y = top; y < bottom; ++y)
        for (int x = 1; x < image.GetWidth() - 1; ++x) colours.insert(Pixel(image, x, y).GetRGB());
    return colours;
}

// The hatch lines are white, smoothed at their edges: near-white pixels.
bool HasHatch(const std::set<std::uint32_t>& colours) {
    // A minimum component of at least 0xC0 accepts white and its smoothed edges but rejects both
    // band colours, each of which has a 0 component.
    return std::any_of(colours.begin(), colours.end(), [](std::uint32_t rgb) {
        const wxColour colour(static_cast<unsigned long>(rgb));
        return std::min({colour.Red(), colour.Green(), colour.Blue()}) >= 0xC0;
    });
}

TEST_F(TimelinePaintTest, BandsFollowTheChangesWithBlackOutlines) {
    // 240 pixels for 60 s is 4 pixels per second, so the changes at 15 s and 45 s fall on rows 60
    // and 180.
    Setup(240, 60, {15, 45}, true);  // ON 0-15 s, OFF 15-45 s, ON 45-60 s
    const wxImage image = Render();
    const int x = 37;
    struct Band {
        int top, bottom;
        wxColour colour;
    };
    for (const Band& band : {Band{0, 60, kOn}, Band{60, 180, kOff}, Band{180, 240, kOn}}) {
        SCOPED_TRACE(band.top);
        // Each band is a rectangle: outline on its first and last row, fill between.
        EXPECT_EQ(Pixel(image, x, band.top), kBlack);
        EXPECT_EQ(Pixel(image, x, band.bottom - 1), kBlack);
        // Checks the side outlines at mid-band: row 30 for the first band, with columns 0 and 74
        // being the edges of the 75-pixel width.
        EXPECT_EQ(Pixel(image, 0, (band.top + band.bottom) / 2), kBlack);
        EXPECT_EQ(Pixel(image, 74, (band.top + band.bottom) / 2), kBlack);
        // One pixel in from each outline, the band must hold its fill colour and nothing else.
        EXPECT_EQ(ColoursIn(image, band.top + 1, band.bottom - 1), std::set<std::uint32_t>{band.colour.GetRGB()});
    }
}

TEST_F(TimelinePaintTest, RowWithoutChangesIsOneBandAlsoWithoutACycle) {
    // A zero cycle must draw the same single band as a 60 s one.
    for (std::uint32_t cycle : {60u, 0u}) {
        SCOPED_TRACE(cycle);
        Setup(240, cycle, {}, false);
        const wxImage image = Render();
        EXPECT_EQ(Pixel(image, 37, 0), kBlack);
        EXPECT_EQ(Pixel(image, 37, 239), kBlack);
        EXPECT_EQ(ColoursIn(image, 1, 239), std::set<std::uint32_t>{kOff.GetRGB()});
    }
}

TEST_F(TimelinePaintTest, SelectedIntervalIsCrossHatchedInWhite) {
    Setup(240, 60, {15, 45}, true);
    struct Case {
        int interval, top, bottom;
        wxColour band;
    };
    // Interval 0 covers rows 0 to 60, interval 1 rows 60 to 180 and interval 2 rows 180 to 240.
    // Inside the selected band the hatch must show, and the band's fill must still show between
    // the lines.
    for (const Case& c : {Case{1, 60, 180, kOff}, Case{2, 180, 240, kOn}, Case{0, 0, 60, kOn}}) {
        SCOPED_TRACE(c.interval);
        row->SetSelectedInterval(c.interval);
        const wxImage image = Render();
        const auto inside = ColoursIn(image, c.top + 1, c.bottom - 1);
        EXPECT_TRUE(HasHatch(inside));
        EXPECT_TRUE(inside.count(c.band.GetRGB()));
        for (int other : {0, 60, 180}) {
            if (other == c.top) continue;
            // Maps the top of each other band to its bottom.
            const int bottom = other == 0 ? 60 : other == 60 ? 180 : 240;
            EXPECT_FALSE(HasHatch(ColoursIn(image, other + 1, bottom - 1))) << "band at " << other;
        }
    }
}

// Rows of the image that hold label glyphs: anything but the band, its
// outline and the two rows of the hover line.
std::vector<int> LabelRows(const wxImage& image, int hoverY) {
    // Rows 0 and height - 1 are outline and are skipped. Any other row that holds a colour besides
    // the OFF fill counts as a label row.
    std::vector<int> rows;
    for (int y = 1; y < image.GetHeight() - 1; ++y) {
        if (y == hoverY || y == hoverY + 1) continue;
        const auto colours = ColoursIn(image, y, y + 1);
        if (colours != std::set<std::uint32_t>{kOff.GetRGB()}) rows.push_back(y);
    }
    return rows;
}

TEST_F(TimelinePaintTest, HoverLabelsStayInsideTheRow) {
    // With no changes and OFF at the start, the row is plain OFF apart from the hover line and its
    // labels. 250 pixels cover 100 s.
    Setup(250, 100, {}, false);
    struct Case {
        int y;
        const char* percent;
        const char* time;
    };
    // y 125 of 250 is 50.0% and 50 s. y 2 is 0.8%, or 0.8 s, shown as 00:00:00. y 248 is 99.2%, or
    // 99.2 s, shown as 00:01:39. So the time text drops the fraction of a second.
    for (const Case& c :
         {Case{2, "0.8%", "00:00:00"}, Case{125, "50.0%", "00:00:50"}, Case{248, "99.2%", "00:01:39"}}) {
        SCOPED_TRACE(c.y);
        HoverAt(c.y);
        ASSERT_TRUE(row->IsHoverVisible());
        const wxImage image = Render();
        EXPECT_EQ(row->HoverPercentText(), c.percent);
        EXPECT_EQ(row->HoverTimeText(), c.time);
        // The hover line is two pixel rows of white, at y and y + 1.
        EXPECT_EQ(Pixel(image, 37, c.y), kWhite);
        EXPECT_EQ(Pixel(image, 37, c.y + 1), kWhite);
        const auto rows = LabelRows(image, c.y);
        ASSERT_FALSE(rows.empty());
        // The cases are chosen against these bounds: y 2 has too little room above it, and y 248
        // too little below.
        if (c.y < 10) {  // no room above: both labels below the line
            EXPECT_GE(rows.front(), c.y + 4);
        } else if (c.y > 240) {  // no room below: both above
            EXPECT_LE(rows.back(), c.y - 4);
        } else {  // percentage above, time below
            EXPECT_LT(rows.front(), c.y);
            EXPECT_GT(rows.back(), c.y + 1);
        }
    }
}

// The drawing as a plain walk over every change: one rectangle per interval,
// then the highlight. Changes on one pixel row give bands of height 0.
wxImage ReferenceDrawing(const SequencerOutput& row) {
    // Draws each interval as its own rectangle, zero-high ones included, then hatches interval k
    // from change k - 1 (or the top) down to change k (or the bottom).
    const wxSize size = row.GetSize();
    const auto& changes = row.Changes();
    const std::uint32_t cycle = row.CycleTime().ms;
    const auto y = [&](std::size_t i) { return TimelineRow(changes[i].ms, cycle, size.y); };
    const wxBrush on(kOn), off(kOff), hatch(kWhite, wxBRUSHSTYLE_CROSSDIAG_HATCH);
    wxBitmap bitmap(size);
    {
        wxMemoryDC dc(bitmap);
        bool state = row.InitialState();
        int top = 0;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            dc.SetBrush(state ? on : off);
            dc.DrawRectangle(0, top, size.x, y(i) - top);
            top = y(i);
            state = !state;
        }
        dc.SetBrush(state ? on : off);
        dc.DrawRectangle(0, top, size.x, size.y - top);
        // The cast is only used once SelectedInterval is known to be 0 or more; the negative test
        // is made on the signed value.
        const auto k = static_cast<std::size_t>(row.SelectedInterval());
        dc.SetBrush(hatch);
        if (row.SelectedInterval() < 0) {
            // nothing selected
        } else if (k == changes.size()) {
            // Here k is the last interval: top still holds the last change's row after the loop,
            // and the interval runs from there to the bottom.
            dc.DrawRectangle(0, top, size.x, size.y - top);
        } else {
            const int from = k == 0 ? 0 : y(k - 1);
            dc.DrawRectangle(0, from, size.x, y(k) - from);
        }
    }
    return bitmap.ConvertToImage();
}

bool SamePicture(const wxImage& a, const wxImage& b) {
    // wxImage data is 3 bytes per pixel; the sizes are compared first, so both buffers have this
    // length.
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

TEST_F(TimelinePaintTest, ChangesOnOnePixelRowDrawLikeEveryBandDrawn) {
    // 15 s per pixel row: several changes share a row, at the top, in the
    // middle and at the cycle end.
    const std::vector<std::uint32_t> changes{0, 1, 2, 100, 101, 102, 103, 1800, 1814, 1815, 3599, 3600};
    for (bool on : {true, false}) {
        // The 12 changes give intervals 0 to 12: -1 selects nothing, 12 is the last interval, and
        // the others start inside or next to a cluster.
        for (int selected : {-1, 0, 1, 4, 7, 10, 12}) {
            SCOPED_TRACE(testing::Message() << "on " << on << ", selected " << selected);
            Setup(240, 3600, changes, on);
            row->SetSelectedInterval(selected);
            EXPECT_TRUE(SamePicture(Render(), ReferenceDrawing(*row)));
        }
    }
}

TEST_F(TimelinePaintTest, HundredThousandChangesDrawLikeEveryBandDrawn) {
    // A fixed seed gives the same shuffled times on every run.
    std::mt19937 random(7);
    // Shuffling 1 to 200000 and keeping the first half gives 100000 distinct times inside the
    // 200001 s cycle, in random order.
    std::vector<std::uint32_t> seconds(200000);
    for (std::uint32_t i = 0; i < seconds.size(); ++i) seconds[i] = i + 1;
    std::shuffle(seconds.begin(), seconds.end(), random);
    seconds.resize(100000);
    // 600 rows for 200001 s is about 333 s per row, so on average about 167 changes share each
    // pixel row.
    Setup(600, 200001, seconds, true);
    ASSERT_EQ(row->Changes().size(), 100000u);
    // -1 selects nothing, 50000 is a middle interval, and 100000 is the last one, after the final
    // change.
    for (int selected : {-1, 50000, 100000}) {
        SCOPED_TRACE(selected);
        row->SetSelectedInterval(selected);
        EXPECT_TRUE(SamePicture(Render(), ReferenceDrawing(*row)));
    }
}

}  // namespace

}  // namespace brivon
