#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <wx/bitmap.h>

#include "Resources.h"

namespace brivon {

// A bitmap's pixels, row by row, as 0xRRGGBB, transparent ones as kClear.
inline constexpr std::uint32_t kClear = 0xFF000000;  // outside the RGB values
std::vector<std::uint32_t> Pixels(const wxBitmap& bitmap);

// A tool image and what the tool table fixes about it.
struct ToolCase {
    resources::ToolImage image;
    int id;  // its tool in the main window (MainTool)
    const char* name;
    const char* const* artwork16;     // the 16-pixel XPM artwork
    const char* const* artwork32;     // the 32-pixel XPM artwork
    std::set<std::uint32_t> colours;  // the only colours it may use
    std::uint64_t fingerprint16;      // of the 16-pixel pixels, as designed
};

const std::vector<ToolCase>& ToolCases();

}  // namespace brivon
