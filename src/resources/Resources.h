#pragma once

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

namespace brivon::resources {

// The six tool images of the main window, transparent where there is no
// drawing: 16 x 16 for normal scaling and 32 x 32, drawn at that size, for
// screens scaled to 200 %, so that the toolkit never has to enlarge them.
enum class ToolImage { New, Open, Save, Add, Delete, Repeat };

wxBitmapBundle ToolBitmap(ToolImage image);

// The program's icon: the 32 x 32, 16-colour "PROGICON" resource.
wxIcon ProgramIcon();

// The program's icon in every size the desktop may ask for (16, 32, 48 and
// 64 pixels), each drawn at its size; the 32-pixel one is ProgramIcon.
wxIconBundle ProgramIcons();

}  // namespace brivon::resources
