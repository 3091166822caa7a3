/*
 * Builds the main window's tool images and the program's icons from XPM data compiled into the
 * program. ToolBitmap pairs each tool's normal and doubled drawing in one bundle, and ProgramIcons
 * gathers the icon at four sizes, taking its 32-pixel member from ProgramIcon.
 */
#include "Resources.h"

#include <wx/bitmap.h>
#include <wx/icon.h>

#include "PROGICON.xpm"
#include "PROGICON_16.xpm"
#include "PROGICON_48.xpm"
#include "PROGICON_64.xpm"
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

namespace brivon::resources {

namespace {

// With both sizes in the bundle, the toolkit can pick the one that matches the screen's scale
// rather than enlarge the smaller one.
wxBitmapBundle FromXpm(const char* const* normal, const char* const* doubled) {
    return wxBitmapBundle::FromBitmaps(wxBitmap(normal), wxBitmap(doubled));
}

}  // namespace

wxBitmapBundle ToolBitmap(ToolImage image) {
    switch (image) {
        case ToolImage::New: return FromXpm(new_tool_xpm, new_tool_32_xpm);
        case ToolImage::Open: return FromXpm(open_tool_xpm, open_tool_32_xpm);
        case ToolImage::Save: return FromXpm(save_tool_xpm, save_tool_32_xpm);
        case ToolImage::Add: return FromXpm(add_tool_xpm, add_tool_32_xpm);
        case ToolImage::Delete: return FromXpm(delete_tool_xpm, delete_tool_32_xpm);
        case ToolImage::Repeat: return FromXpm(repeat_tool_xpm, repeat_tool_32_xpm);
    }
    // Reached only by a value outside the six named images; the bundle returned holds no bitmap.
    return wxBitmapBundle();
}

// wxICON looks the icon up by its resource name where the platform has
// resources and takes the PROGICON_xpm data elsewhere.
wxIcon ProgramIcon() { return wxICON(PROGICON); }

wxIconBundle ProgramIcons() {
    wxIconBundle icons;
    icons.AddIcon(wxIcon(PROGICON_16_xpm));
    icons.AddIcon(ProgramIcon());
    icons.AddIcon(wxIcon(PROGICON_48_xpm));
    icons.AddIcon(wxIcon(PROGICON_64_xpm));
    return icons;
}

}  // namespace brivon::resources
