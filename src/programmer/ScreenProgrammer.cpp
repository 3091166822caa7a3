#include "ScreenProgrammer.h"

#include <wx/dcclient.h>

namespace brivon {

wxBEGIN_EVENT_TABLE(ScreenProgrammer, wxPanel)
    EVT_PAINT(ScreenProgrammer::OnPaint)
wxEND_EVENT_TABLE()

ScreenProgrammer::ScreenProgrammer(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      darkBrush(wxColour(0, 0, 0), wxBRUSHSTYLE_SOLID),
      lightBrush(wxColour(255, 255, 255), wxBRUSHSTYLE_SOLID),
      swapped(false) {}

ScreenProgrammer::~ScreenProgrammer() = default;

void ScreenProgrammer::Flip(Drawing drawing) {
    swapped = !swapped;
    ShowLayout(drawing);
}

void ScreenProgrammer::ResetLayout(Drawing drawing) {
    swapped = false;
    ShowLayout(drawing);
}

void ScreenProgrammer::ShowLayout(Drawing drawing) {
    // Asked for in a frame's update phase, the repaint is drawn in that
    // frame's paint phase. Drawing through a client context outside the
    // paint handler is not reliable on GTK3 (wiped by the next repaint,
    // lost under Wayland): at once means a repaint done now.
    Refresh();
    if (drawing == Drawing::Now) Update();
}

void ScreenProgrammer::DrawHalves(wxDC& dc) {
    const wxSize size = GetClientSize();
    const int w = size.x;
    const int h = size.y;
    // The 6-pixel strip between the halves is left to the background.
    dc.SetBrush(swapped ? lightBrush : darkBrush);
    dc.DrawRectangle(0, 0, w / 2 - 3, h);
    dc.SetBrush(swapped ? darkBrush : lightBrush);
    dc.DrawRectangle(w / 2 + 3, 0, w - w / 2, h);
}

void ScreenProgrammer::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawHalves(dc);
}

}  // namespace brivon
