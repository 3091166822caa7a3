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
    // Both return once the new layout has been drawn, or, drawn by frames,
    // once it is due to be drawn in the frame being prepared.
    void Flip();
    void ResetLayout();
    // Whether a new layout waits for the display's frame (the caller runs at
    // the start of the frame it belongs in) or is drawn at once.
    void DrawByFrames(bool byFrames) { drawnByFrames = byFrames; }

    void DrawHalves(wxDC& dc);

    virtual void OnPaint(wxPaintEvent& event);

private:
    void ShowLayout();
    void RepaintNow();

    wxBrush darkBrush;
    wxBrush lightBrush;
    bool swapped;
    bool drawnByFrames = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace brivon
