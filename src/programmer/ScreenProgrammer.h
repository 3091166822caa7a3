#pragma once

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/panel.h>

namespace brivon {

// The flashing panel the device watches: two halves, dark and light, that
// swap at every flip. Its first layout reads dark-light from left to right.
class ScreenProgrammer : public wxPanel {
public:
    explicit ScreenProgrammer(wxWindow* parent);
    ~ScreenProgrammer() override;

    bool IsSwapped() const { return swapped; }
    // Both return once the new layout has reached the display.
    void Flip();
    void ResetLayout();

    void DrawHalves(wxDC& dc);

    virtual void OnPaint(wxPaintEvent& event);

private:
    void RepaintNow();

    wxBrush darkBrush;
    wxBrush lightBrush;
    bool swapped;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace brivon
