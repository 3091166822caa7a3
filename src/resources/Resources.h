#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

namespace brivon::resources {

// The six 16 x 16 tool images of the main window, transparent where there
// is no drawing.
enum class ToolImage { New, Open, Save, Add, Delete, Repeat };

wxBitmap ToolBitmap(ToolImage image);

// The program's 32 x 32, 16-colour icon, the "PROGICON" resource.
wxIcon ProgramIcon();

}  // namespace brivon::resources
