#include "Resources.h"

#include "PROGICON.xpm"
#include "add_tool.xpm"
#include "delete_tool.xpm"
#include "new_tool.xpm"
#include "open_tool.xpm"
#include "repeat_tool.xpm"
#include "save_tool.xpm"

namespace brivon::resources {

wxBitmap ToolBitmap(ToolImage image) {
    switch (image) {
        case ToolImage::New: return wxBitmap(new_tool_xpm);
        case ToolImage::Open: return wxBitmap(open_tool_xpm);
        case ToolImage::Save: return wxBitmap(save_tool_xpm);
        case ToolImage::Add: return wxBitmap(add_tool_xpm);
        case ToolImage::Delete: return wxBitmap(delete_tool_xpm);
        case ToolImage::Repeat: return wxBitmap(repeat_tool_xpm);
    }
    return wxNullBitmap;
}

// wxICON looks the icon up by its resource name where the platform has
// resources and takes the PROGICON_xpm data elsewhere.
wxIcon ProgramIcon() { return wxICON(PROGICON); }

}  // namespace brivon::resources
