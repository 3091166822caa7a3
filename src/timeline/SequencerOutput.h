#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/brush.h>
#include <wx/panel.h>
#include <wx/pen.h>

#include "ChangeList.h"
#include "SequenceDocument.h"

class wxDC;

namespace brivon {

// One output of the document as a vertical timeline: time runs from the top
// edge (0) to the bottom edge (the cycle end), cut into bands of the ON and
// OFF colours, one per interval. The output's changes, the selection and
// the edit mode belong to the document; this panel draws them and turns
// clicks into the document's actions.
class SequencerOutput : public wxPanel {
public:
    static constexpr int kMinWidth = 75;
    static constexpr int kMinHeight = 250;

    SequencerOutput(wxWindow* parent, SequenceDocument& document, std::size_t output, const wxColour& onColour,
                    const wxColour& offColour);

    const ChangeList& GetChangeList() const { return document.Output(output); }
    const std::vector<TimeValue>& Changes() const { return GetChangeList().Changes(); }
    const TimeValue& CycleTime() const { return GetChangeList().CycleTime(); }
    bool InitialState() const { return GetChangeList().InitialState(); }

    // The row's part of the document's selection: its selected interval, or
    // -1. Selecting an interval here takes the selection from any other row.
    int SelectedInterval() const { return document.SelectedIntervalOf(output); }
    void SetSelectedInterval(int interval) { document.Select(output, interval); }
    EditMode GetEditMode() const { return document.Mode(); }
    void SetEditMode(EditMode mode) { document.SetMode(mode); }

    // The user's add-mode click at time t: the document adds the change, or
    // the row says why it cannot.
    void AddChange(const TimeValue& t);

    // The time under the pointer at y pixels from the top: what a click there
    // adds and what the hover marker shows.
    TimeValue TimeAt(int y) const;

    bool IsHoverVisible() const { return hoverVisible; }
    int HoverY() const { return hoverY; }
    const wxString& HoverPercentText() const { return hoverPercentText; }
    const wxString& HoverTimeText() const { return hoverTimeText; }

    // Draws the whole row at the window's current size.
    void DrawTimeline(wxDC& dc);
    // Repaints the row on the screen now.
    void Redraw();

protected:
    virtual void OnMouseMove(wxMouseEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnLeaveWindow(wxMouseEvent& event);

private:
    void OnPaint(wxPaintEvent& event);

    // Draws the bands and returns the top of the last one.
    int DrawBands(wxDC& dc, const wxSize& size);
    void DrawSelection(wxDC& dc, const wxSize& size, int lastBandTop);
    void DrawHoverMarker(wxDC& dc, const wxSize& size);

    SequenceDocument& document;
    std::size_t output;
    wxBrush onBrush;
    wxBrush offBrush;
    wxBrush selectionBrush;
    wxPen hoverPen;
    bool hoverVisible = false;
    int hoverY = 0;
    wxString hoverPercentText;
    wxString hoverTimeText;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace brivon
