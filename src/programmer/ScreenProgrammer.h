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
    // How a new layout reaches the screen: drawn at once, or in the display
    // frame being prepared (the caller runs at the start of that frame).
    enum class Drawing { Now, InFrame };
    // Both return once the new layout has been drawn, or is due to be.
    void Flip(Drawing drawing);
    void ResetLayout(Drawing drawing);

    void DrawHalves(wxDC& dc);

    virtual void OnPaint(wxPaintEvent& event);

private:
    void ShowLayout(Drawing drawing);

    wxBrush darkBrush;
    wxBrush lightBrush;
    bool swapped;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace brivon
