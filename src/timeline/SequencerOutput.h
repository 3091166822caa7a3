#pragma once

#include <cstdint>
#include <vector>

#include <wx/brush.h>
#include <wx/panel.h>
#include <wx/pen.h>

#include "ChangeList.h"
#include "OutputRowHost.h"

class wxDC;

// One output of the sequence as a vertical timeline: time runs from the top
// edge (0) to the bottom edge (the cycle end), cut into bands of the ON and
// OFF colours, one per interval. The change list and its rules live in
// brivon::ChangeList; this panel draws it and turns clicks into edits.
class SequencerOutput : public wxPanel {
public:
    static constexpr int kMinWidth = 75;
    static constexpr int kMinHeight = 250;

    // What a left click does.
    enum EditMode : int { SelectMode = 0, AddMode = 1 };

    // host may be null for a row that stands alone (nobody is told of clicks).
    SequencerOutput(wxWindow* parent, OutputRowHost* host, const wxColour& onColour, const wxColour& offColour);

    const brivon::ChangeList& GetChangeList() const { return list; }
    const std::vector<brivon::TimeValue>& Changes() const { return list.Changes(); }
    const brivon::TimeValue& CycleTime() const { return list.CycleTime(); }

    bool InitialState() const { return list.InitialState(); }
    // Sets the state at the start of the cycle and redraws (the bands swap colours).
    void SetInitialState(bool on);

    int SelectedInterval() const { return list.SelectedInterval(); }
    void SetSelectedInterval(int interval) { list.SetSelectedInterval(interval); }
    int GetEditMode() const { return editMode; }
    void SetEditMode(int mode) { editMode = mode; }

    // Change-list operations; each one redraws the row when it changed it.
    void AddChange(const brivon::TimeValue& t);
    void AssignChanges(std::vector<brivon::TimeValue> times);
    void DeleteSelectedChange();
    brivon::TimeValue GetSelectionStart() const { return list.GetSelectionStart(); }
    brivon::TimeValue GetSelectionEnd() const { return list.GetSelectionEnd(); }

    // A new cycle length for this row, truncating/appending or scaling the
    // change times. A selection on the row is dropped and the host told.
    void SetCycleTime(const brivon::TimeValue& t, bool scale);
    bool SelectionStartCoversPrevious(const brivon::TimeValue& t) const {
        return list.SelectionStartCoversPrevious(t);
    }
    bool SelectionEndCoversNext(const brivon::TimeValue& t) const { return list.SelectionEndCoversNext(t); }
    // Moves a boundary of the selected interval; the host shows the new times.
    void MoveSelectionStart(const brivon::TimeValue& t);
    void MoveSelectionEnd(const brivon::TimeValue& t);

    // The time under the pointer at y pixels from the top: what a click there
    // adds and what the hover marker shows.
    brivon::TimeValue TimeAt(int y) const;
    // The pixel row of a time: ms x height / cycle, truncated; 0 for a zero cycle.
    static int PixelRow(std::uint32_t ms, std::uint32_t cycleMs, int height);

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
    void DrawBand(wxDC& dc, bool on, int top, int bottom, int width);

    void SelectIntervalAt(int y);
    void AddChangeAt(int y);

    brivon::ChangeList list;
    OutputRowHost* host;
    wxBrush onBrush;
    wxBrush offBrush;
    wxBrush selectionBrush;
    wxPen hoverPen;
    bool hoverVisible = false;
    int editMode = SelectMode;
    int hoverY = 0;
    wxString hoverPercentText;
    wxString hoverTimeText;

    wxDECLARE_EVENT_TABLE();
};
