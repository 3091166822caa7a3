// The tool bar as the X server shows it. Run as is (100 %) and under
// GDK_SCALE=2 (200 %): at either scale every tool shows its artwork of that
// size pixel for pixel, so at 200 % it is the 32-pixel drawing and not an
// enlargement of the 16-pixel one.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "WxTestHarness.h"

#include <wx/toolbar.h>

#include "MainFrame.h"
#include "ResourcePixels.h"
#include "Resources.h"
#include "ScreenCapture.h"

namespace brivon {

namespace {

// Whether every drawn (not transparent) pixel of the size x size artwork
// shows, unchanged, somewhere in the area.
bool Shows(const ScreenArea& area, const std::vector<std::uint32_t>& artwork, int size) {
    for (int top = 0; top + size <= area.height; ++top)
        for (int left = 0; left + size <= area.width; ++left) {
            bool match = true;
            for (int y = 0; y < size && match; ++y)
                for (int x = 0; x < size && match; ++x) {
                    const std::uint32_t wanted = artwork[static_cast<std::size_t>(y * size + x)];
                    match = wanted == kClear ||
                            area.pixels[static_cast<std::size_t>((top + y) * area.width + left + x)] == wanted;
                }
            if (match) return true;
        }
    return false;
}

TEST_F(WxTest, ToolBarShowsTheArtworkOfTheScreensScale) {
    MainFrame frame("Brivon - Sequencer", wxSize(300, 300));
    frame.SetPosition(wxPoint(0, 0));
    wxToolBarBase* tools = frame.GetToolBar();
    // Disabled tools are drawn greyed; enabled, they show the artwork as it is.
    for (const ToolCase& tool : ToolCases()) tools->EnableTool(tool.id, true);
    frame.Show();

    const double scale = frame.GetContentScaleFactor();
    const char* requested = std::getenv("GDK_SCALE");
    EXPECT_EQ(scale, requested ? std::stod(requested) : 1.0) << "the display's scale is not the one asked for";
    const int size = static_cast<int>(std::lround(16 * scale));
    ASSERT_TRUE(size == 16 || size == 32) << "no artwork drawn for " << size << " pixels";

    const wxRect frameRect = frame.GetScreenRect();
    const wxRect area(static_cast<int>(frameRect.x * scale), static_cast<int>(frameRect.y * scale),
                      static_cast<int>(frameRect.width * scale), static_cast<int>(frameRect.height * scale));
    std::vector<std::string> missing;
    const bool shown = PumpUntil([&] {
        frame.Update();
        const ScreenArea screen = Capture(area);
        missing.clear();
        for (const ToolCase& tool : ToolCases())
            if (!Shows(screen, Pixels(wxBitmap(size == 32 ? tool.artwork32 : tool.artwork16)), size))
                missing.push_back(tool.name);
        return missing.empty();
    });
    EXPECT_TRUE(shown) << "not on the screen at " << size << " pixels: " << ::testing::PrintToString(missing);
    frame.Hide();
}

}  // namespace

}  // namespace brivon
