/*
 * Turns bitmaps into flat pixel lists that tests compare directly, and fixes the table of tool
 * images the resource tests walk through. Each table entry ties an image to its toolbar id, its
 * artwork at both sizes, the only colours it may use and the fingerprint of its 16-pixel pixels.
 */
#include "ResourcePixels.h"

#include <wx/image.h>

#include "MainFrame.h"
#include "add_tool.xpm"
#include "add_tool_32.xpm"
#include "delete_tool.xpm"
#include "delete_tool_32.xpm"
#include "new_tool.xpm"
#include "new_tool_32.xpm"
#include "open_tool.xpm"
#include "open_tool_32.xpm"
#include "repeat_tool.xpm"
#include "repeat_tool_32.xpm"
#include "save_tool.xpm"
#include "save_tool_32.xpm"

namespace brivon {

// Row by row, so pixel (x, y) lands at index y * width + x; a transparent pixel becomes kClear,
// whose high byte no 0xRRGGBB value sets, so it never collides with black.
std::vector<std::uint32_t> Pixels(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            pixels.push_back(image.IsTransparent(x, y)
                                 ? kClear
                                 : (std::uint32_t{image.GetRed(x, y)} << 16) |
                                       (std::uint32_t{image.GetGreen(x, y)} << 8) | image.GetBlue(x, y));
    return pixels;
}

// Built once on the first call and returned by reference; its order is the order in which the
// tests visit the tools.
const std::vector<ToolCase>& ToolCases() {
    using resources::ToolImage;
    // clang-format off
    static const std::vector<ToolCase> cases{
        {ToolImage::New, ToolId(MainTool::New), "New", new_tool_xpm, new_tool_32_xpm, {0x000000, 0xFFFFFF},
         1369077845340898612ull},
        {ToolImage::Open, ToolId(MainTool::Open), "Open", open_tool_xpm, open_tool_32_xpm, {0x000000, 0xFFFFFF, 0x0FB0EC},
         13234039689339720629ull},
        {ToolImage::Save, ToolId(MainTool::Save), "Save", save_tool_xpm, save_tool_32_xpm, {0x000000, 0x31ACD9, 0xFFFFFF, 0xCBCBCB},
         5521239490397541401ull},
        {ToolImage::Add, ToolId(MainTool::Add), "Add", add_tool_xpm, add_tool_32_xpm, {0x18ABFF, 0x6AC9FF}, 4851301803687848213ull},
        {ToolImage::Delete, ToolId(MainTool::Delete), "Delete", delete_tool_xpm, delete_tool_32_xpm, {0xCD0606, 0xF35A5A},
         8988565829919549567ull},
        {ToolImage::Repeat, ToolId(MainTool::Repeat), "Repeat", repeat_tool_xpm, repeat_tool_32_xpm, {0x000000, 0x18ABFF},
         6978269055425322273ull},
    };
    // clang-format on
    return cases;
}

}  // namespace brivon
