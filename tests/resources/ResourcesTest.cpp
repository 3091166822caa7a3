// The tool images and the program icon in every size they come in, and the
// main window using all of them.

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "WxTestHarness.h"

#include <wx/iconbndl.h>
#include <wx/toolbar.h>

#include "MainFrame.h"
#include "ResourcePixels.h"
#include "Resources.h"

namespace brivon {

namespace {

using resources::ToolBitmap;

std::uint64_t Fingerprint(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const std::uint32_t pixel : pixels)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixel >> shift) & 0xFF;
            hash *= 1099511628211ull;
        }
    return hash;
}

// Each pixel of a size x size image as a 2 x 2 block: what the toolkit
// would show if it had to enlarge the image itself.
std::vector<std::uint32_t> Doubled(const std::vector<std::uint32_t>& pixels, int size) {
    std::vector<std::uint32_t> doubled;
    for (int y = 0; y < 2 * size; ++y)
        for (int x = 0; x < 2 * size; ++x) doubled.push_back(pixels[static_cast<std::size_t>(y / 2 * size + x / 2)]);
    return doubled;
}

std::set<std::uint32_t> ColoursOf(const std::vector<std::uint32_t>& pixels) {
    std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
    colours.erase(kClear);
    return colours;
}

TEST(ToolImages, SixteenPixelsAreTheToolTablesArtwork) {
    for (const ToolCase& tool : ToolCases()) {
        SCOPED_TRACE(tool.name);
        const wxBitmapBundle bundle = ToolBitmap(tool.image);
        ASSERT_TRUE(bundle.IsOk());
        EXPECT_EQ(bundle.GetDefaultSize(), wxSize(16, 16));
        EXPECT_EQ(bundle.GetPreferredBitmapSizeAtScale(1.0), wxSize(16, 16));
        // The drawn artwork itself, not a reduction of the larger image.
        const auto pixels = Pixels(bundle.GetBitmap(wxSize(16, 16)));
        EXPECT_EQ(pixels, Pixels(wxBitmap(tool.artwork16)));
        // The artwork is the design: changing it is a decision, taken here.
        EXPECT_EQ(Fingerprint(pixels), tool.fingerprint16);
    }
}

TEST(ToolImages, ThirtyTwoPixelsAreDrawnAtTheirSize) {
    for (const ToolCase& tool : ToolCases()) {
        SCOPED_TRACE(tool.name);
        const wxBitmapBundle bundle = ToolBitmap(tool.image);
        EXPECT_EQ(bundle.GetPreferredBitmapSizeAtScale(2.0), wxSize(32, 32));
        const wxBitmap bitmap = bundle.GetBitmap(wxSize(32, 32));
        ASSERT_EQ(bitmap.GetSize(), wxSize(32, 32));
        const auto pixels = Pixels(bitmap);
        EXPECT_EQ(pixels, Pixels(wxBitmap(tool.artwork32)));
        // The tool table's colours, all of them and no blend of them (as a
        // smoothed enlargement would have), on a transparent background.
        EXPECT_EQ(ColoursOf(pixels), tool.colours);
        for (const std::size_t corner : {0u, 31u, 32u * 31u, 32u * 32u - 1u}) EXPECT_EQ(pixels[corner], kClear);
        // Nor the 16-pixel artwork in blocks.
        EXPECT_NE(pixels, Doubled(Pixels(bundle.GetBitmap(wxSize(16, 16))), 16));
    }
}

TEST(ProgramIcon, ComesInEverySizeInTheIconsColours) {
    const wxIconBundle icons = resources::ProgramIcons();
    ASSERT_EQ(icons.GetIconCount(), 4u);
    const auto base = Pixels(wxBitmap(resources::ProgramIcon()));
    EXPECT_EQ(resources::ProgramIcon().GetSize(), wxSize(32, 32));
    const std::set<std::uint32_t> baseColours = ColoursOf(base);
    EXPECT_LE(baseColours.size(), 16u);
    for (const int size : {16, 32, 48, 64}) {
        SCOPED_TRACE(size);
        const wxIcon icon = icons.GetIconOfExactSize(wxSize(size, size));
        ASSERT_TRUE(icon.IsOk());
        const auto pixels = Pixels(wxBitmap(icon));
        EXPECT_EQ(ColoursOf(pixels), baseColours);
        EXPECT_EQ(pixels.front(), kClear);
        if (size == 32) {
            EXPECT_EQ(pixels, base);
        }
    }
}

TEST_F(WxTest, MainWindowUsesEveryResolution) {
    MainFrame frame("Brivon - Sequencer", wxSize(300, 300));
    wxToolBarBase* tools = frame.GetToolBar();
    ASSERT_NE(tools, nullptr);
    for (const ToolCase& tool : ToolCases()) {
        SCOPED_TRACE(tool.name);
        const wxToolBarToolBase* shown = tools->FindById(tool.id);
        ASSERT_NE(shown, nullptr);
        const wxBitmapBundle bundle = shown->GetNormalBitmapBundle();
        for (const int size : {16, 32})
            EXPECT_EQ(Pixels(bundle.GetBitmap(wxSize(size, size))),
                      Pixels(ToolBitmap(tool.image).GetBitmap(wxSize(size, size))));
    }
    std::vector<int> iconSizes;
    for (std::size_t i = 0; i < frame.GetIcons().GetIconCount(); ++i)
        iconSizes.push_back(frame.GetIcons().GetIconByIndex(i).GetWidth());
    std::sort(iconSizes.begin(), iconSizes.end());
    EXPECT_EQ(iconSizes, (std::vector<int>{16, 32, 48, 64}));
}

}  // namespace

}  // namespace brivon
