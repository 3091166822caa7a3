/*
 * The command-line tool's rendered PNG is checked against the editor's own drawing of each output,
 * one sequence case at a time. Rendered writes the case to a file in a temporary folder, runs the
 * tool's render command at the case's size and loads the PNG. EditorRow builds a SequencerOutput
 * row at the size of the layout's timeline and draws it into an off-screen bitmap under a frame
 * made in SetUp. RunsDown reduces a pixel column of either image to runs of ON and OFF colour, and
 * the test requires the same runs with boundaries at most one pixel apart.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "CommandRun.h"
#include "FileBytes.h"
#include "PictureCases.h"
#include "SequenceFile.h"
#include "SequencePicture.h"
#include "SequencerOutput.h"
#include "TempFolder.h"
#include "WxTestHarness.h"

namespace brivon {
namespace {

// Both colours are handed to the editor rows and looked for in both images; every other pixel,
// such as black outlines, is skipped.
const wxColour kOn(0, 179, 11);
const wxColour kOff(175, 0, 0);

// A run of rows of one band colour down one pixel column; the outlines
// between bands are black and end the runs.
struct ColourRun {
    int first;
    int last;
    bool on;
};

// Rows are counted from top. A run grows only when the previous row had the same colour, so an
// outline row between two ON bands keeps them as two runs, e.g. rows 0-9 ON, 10 black, 11-20 ON
// give 0-9 ON and 11-20 ON.
std::vector<ColourRun> RunsDown(const wxImage& image, int x, int top, int height) {
    std::vector<ColourRun> runs;
    for (int row = 0; row < height; ++row) {
        const wxColour colour(image.GetRed(x, top + row), image.GetGreen(x, top + row), image.GetBlue(x, top + row));
        if (colour != kOn && colour != kOff) continue;
        const bool on = colour == kOn;
        if (!runs.empty() && runs.back().last == row - 1 && runs.back().on == on)
            runs.back().last = row;
        else
            runs.push_back({row, row, on});
    }
    return runs;
}

// Each run is written as "first-last ON, " for failure messages.
std::string RunsText(const std::vector<ColourRun>& runs) {
    std::string text;
    for (const ColourRun& run : runs)
        text += std::to_string(run.first) + "-" + std::to_string(run.last) + (run.on ? " ON, " : " OFF, ");
    return text;
}

// The tool's PNG against the editor's own rows, drawn off screen at the
// size of the picture's columns: the same bands, boundaries within a pixel.
class RenderedPictureTest : public WxTest {
protected:
    void SetUp() override {
        SetTimeStep(kSecondStepMs);
        // The PNG handler is added only when none is registered yet.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        // The rows need a parent window; TearDown destroys this frame after each test.
        parent = new wxFrame(nullptr, wxID_ANY, "rows");
    }
    void TearDown() override { parent->Destroy(); }

    wxImage Rendered(const PictureCase& c) {
        const std::string file = (folder / "picture.bvq").string();
        const std::string png = (folder / "picture.png").string();
        WriteBytes(file, WriteSequenceText(c.sequence));
        // The tool runs inside the temporary folder with the size given as width x height.
        const CommandOutcome outcome = RunCommand({BRIVON_SEQ_PATH, "render", file, "-o", png, "--size",
                                                   std::to_string(c.size.width) + "x" + std::to_string(c.size.height)},
                                                  folder.Path());
        // A failed run is only an expectation here, so the image is still returned and the
        // caller's IsOk check stops the case.
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        wxImage image;
        EXPECT_TRUE(image.LoadFile(png, wxBITMAP_TYPE_PNG));
        return image;
    }

    wxImage EditorRow(SequenceDocument& document, std::size_t output, const PictureRect& timeline) {
        auto* row = new SequencerOutput(parent, document, output, kOn, kOff);
        // Clearing the minimum size before SetSize leaves the row at exactly the timeline's width
        // and height, which is checked after drawing.
        row->SetMinSize(wxDefaultSize);
        row->SetSize(timeline.width, timeline.height);
        wxBitmap bitmap(row->GetSize());
        {
            wxMemoryDC dc(bitmap);
            row->DrawTimeline(dc);
        }
        row->Destroy();
        return bitmap.ConvertToImage();
    }

    TempFolder folder;
    wxFrame* parent = nullptr;
};

TEST_F(RenderedPictureTest, BandsMeetTheEditorsRowsWithinAPixel) {
    for (const PictureCase& c : PictureCases()) {
        SCOPED_TRACE(c.name);
        const wxImage picture = Rendered(c);
        ASSERT_TRUE(picture.IsOk());
        ASSERT_EQ(picture.GetSize(), wxSize(c.size.width, c.size.height));
        // The layout gives each output's column, timeline box and state box in picture pixels, one
        // column per output.
        const SequencePicture layout = LayoutPicture(c.sequence, c.size);
        ASSERT_EQ(layout.columns.size(), c.sequence.outputs.size());

        SequenceDocument document;
        document.Open(c.sequence, "");
        for (std::size_t output = 0; output < layout.columns.size(); ++output) {
            SCOPED_TRACE("output " + std::to_string(output));
            const PictureColumn& column = layout.columns[output];
            const PictureRect& timeline = column.timeline;
            const wxImage editor = EditorRow(document, output, timeline);
            ASSERT_EQ(editor.GetSize(), wxSize(timeline.width, timeline.height));

            // The column stands where the layout says: its outline, then the background.
            const auto black = [&](int x, int y) {
                return picture.GetRed(x, y) == 0 && picture.GetGreen(x, y) == 0 && picture.GetBlue(x, y) == 0;
            };
            const int middleRow = timeline.y + timeline.height / 2;
            // The timeline's left and right edges must be its black outline and the pixel left of
            // it must not be, so the column stands where the layout puts it.
            EXPECT_TRUE(black(timeline.x, middleRow));
            EXPECT_TRUE(black(timeline.x + timeline.width - 1, middleRow));
            EXPECT_FALSE(black(timeline.x - 1, middleRow));
            // The header shows the state at the cycle's start in its colour.
            const wxColour header(picture.GetRed(column.stateBox.x + 2, column.stateBox.y + 2),
                                  picture.GetGreen(column.stateBox.x + 2, column.stateBox.y + 2),
                                  picture.GetBlue(column.stateBox.x + 2, column.stateBox.y + 2));
            EXPECT_EQ(header, c.sequence.outputs[output].InitialState() ? kOn : kOff);

            // Both runs come from the middle pixel column, given in picture coordinates for the
            // PNG and in row-local coordinates for the editor bitmap.
            const std::vector<ColourRun> shown =
                RunsDown(picture, timeline.x + timeline.width / 2, timeline.y, timeline.height);
            const std::vector<ColourRun> drawn = RunsDown(editor, timeline.width / 2, 0, timeline.height);
            ASSERT_FALSE(drawn.empty());
            ASSERT_EQ(shown.size(), drawn.size()) << "picture: " << RunsText(shown) << "\neditor: " << RunsText(drawn);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                SCOPED_TRACE("band " + std::to_string(i) + ": picture " + RunsText({shown[i]}) + "editor " +
                             RunsText({drawn[i]}));
                EXPECT_EQ(shown[i].on, drawn[i].on);
                // Band boundaries may differ by one pixel, but the count and the ON/OFF order of
                // the bands must match exactly.
                EXPECT_LE(std::abs(shown[i].first - drawn[i].first), 1);
                EXPECT_LE(std::abs(shown[i].last - drawn[i].last), 1);
            }
        }
    }
}

}  // namespace
}  // namespace brivon
