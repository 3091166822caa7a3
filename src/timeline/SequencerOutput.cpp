#include "SequencerOutput.h"

#include <vector>

#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "TimelineBands.h"

namespace brivon {

wxBEGIN_EVENT_TABLE(SequencerOutput, wxPanel)
    EVT_MOTION(SequencerOutput::OnMouseMove)
    EVT_LEFT_DOWN(SequencerOutput::OnLeftDown)
    EVT_LEAVE_WINDOW(SequencerOutput::OnLeaveWindow)
    EVT_PAINT(SequencerOutput::OnPaint)
wxEND_EVENT_TABLE()

namespace {
const wxColour kWhite(255, 255, 255);
constexpr int kLabelGap = 4;  // pixels between the hover line and its labels
}  // namespace

SequencerOutput::SequencerOutput(wxWindow* parent, SequenceDocument& shownDocument, std::size_t shownOutput,
                                 const wxColour& onColour, const wxColour& offColour)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      document(shownDocument),
      output(shownOutput),
      onBrush(onColour, wxBRUSHSTYLE_SOLID),
      offBrush(offColour, wxBRUSHSTYLE_SOLID),
      selectionBrush(kWhite, wxBRUSHSTYLE_CROSSDIAG_HATCH),
      hoverPen(kWhite, 1, wxPENSTYLE_SOLID) {
    SetMinSize(wxSize(kMinWidth, kMinHeight));
    // The bands cover every pixel, so erasing first would only flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void SequencerOutput::AddChange(const TimeValue& t) {
    // The marker goes with the add mode, before the document's announcement
    // repaints the row (ahead of the rest of the window).
    const bool hoverWasVisible = hoverVisible;
    hoverVisible = false;
    if (document.AddChangeAt(output, t) == AddOutcome::Added) return;
    hoverVisible = hoverWasVisible;
    wxMessageDialog refusal(this, _("Can not add a time that is zero or equal to the cycle time"),
                            _("Brivon - Add time error!"), wxOK | wxICON_ERROR);
    refusal.ShowModal();
}

TimeValue SequencerOutput::TimeAt(int y) const {
    const int height = GetSize().y;
    if (height <= 0) return TimeValue(0);
    const double fraction = static_cast<double>(y) / height;
    const double ms = static_cast<double>(CycleTime().ms) * fraction;
    // Low 32 bits of the truncated value, as the device's unsigned times wrap.
    return TimeValue(static_cast<std::uint32_t>(static_cast<std::int64_t>(ms)));
}

void SequencerOutput::Redraw() {
    // Drawing on a client DC outside the paint handler does not reliably
    // reach the screen on GTK3 (and not at all under Wayland): paint now.
    Refresh(false);
    Update();
}

void SequencerOutput::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawTimeline(dc);
}

void SequencerOutput::DrawTimeline(wxDC& dc) {
    const wxSize size = GetSize();
    // Bands and the highlight are outlined with the context's default pen,
    // one black pixel; set it again in case the context drew before.
    dc.SetPen(*wxBLACK_PEN);
    const int lastBandTop = DrawBands(dc, size);
    DrawSelection(dc, size, lastBandTop);
    if (hoverVisible) DrawHoverMarker(dc, size);
}

int SequencerOutput::DrawBands(wxDC& dc, const wxSize& size) {
    const std::vector<TimelineBand> bands = TimelineBands(GetChangeList(), size.y);
    for (const TimelineBand& band : bands) {
        dc.SetBrush(band.on ? onBrush : offBrush);
        dc.DrawRectangle(0, band.top, size.x, band.bottom - band.top);
    }
    return bands.back().top;
}

void SequencerOutput::DrawSelection(wxDC& dc, const wxSize& size, int lastBandTop) {
    const ChangeList& list = GetChangeList();
    const int k = SelectedInterval();
    const int n = list.ChangeCount();
    if (k < 0 || k > n) return;
    const auto& changes = list.Changes();
    const std::uint32_t cycleMs = list.CycleTime().ms;
    int top = 0;
    int bottom = 0;
    if (k == n) {  // also a row without changes: its only band
        top = lastBandTop;
        bottom = size.y;
    } else {
        top = k == 0 ? 0 : TimelineRow(changes[static_cast<std::size_t>(k - 1)].ms, cycleMs, size.y);
        bottom = TimelineRow(changes[static_cast<std::size_t>(k)].ms, cycleMs, size.y);
    }
    dc.SetBrush(selectionBrush);
    dc.DrawRectangle(0, top, size.x, bottom - top);
}

void SequencerOutput::DrawHoverMarker(wxDC& dc, const wxSize& size) {
    dc.SetPen(hoverPen);
    dc.DrawLine(0, hoverY, size.x, hoverY);
    dc.DrawLine(0, hoverY + 1, size.x, hoverY + 1);
    dc.SetTextForeground(kWhite);

    const double fraction = size.y > 0 ? static_cast<double>(hoverY) / size.y : 0.0;
    hoverPercentText = wxString::Format("%.1f%%", fraction * 100.0);
    hoverTimeText = wxString::FromUTF8(TimeAt(hoverY).text);

    wxCoord percentWidth = 0, percentHeight = 0, timeWidth = 0, timeHeight = 0;
    dc.GetTextExtent(hoverPercentText, &percentWidth, &percentHeight);
    dc.GetTextExtent(hoverTimeText, &timeWidth, &timeHeight);
    const int percentX = size.x / 2 - percentWidth / 2;
    const int timeX = size.x / 2 - timeWidth / 2;
    // The percentage sits above the line and the time below it, unless the
    // row's top or bottom edge leaves no room.
    int percentY = hoverY - percentHeight - kLabelGap;
    int timeY = hoverY + kLabelGap;
    if (percentY < kLabelGap) {
        percentY += percentHeight + 2 * kLabelGap;
        timeY += percentHeight + 2 * kLabelGap;
    }
    if (timeY > size.y - timeHeight - kLabelGap) {
        percentY -= timeHeight + 2 * kLabelGap;
        timeY -= timeHeight + 2 * kLabelGap;
    }
    dc.DrawText(hoverPercentText, percentX, percentY);
    dc.DrawText(hoverTimeText, timeX, timeY);
}

void SequencerOutput::OnMouseMove(wxMouseEvent& event) {
    if (document.Mode() != EditMode::Add) return;
    hoverVisible = true;
    hoverY = event.GetY();
    Redraw();
}

void SequencerOutput::OnLeaveWindow(wxMouseEvent&) {
    hoverVisible = false;
    Redraw();
}

void SequencerOutput::OnLeftDown(wxMouseEvent& event) {
    const TimeValue t = TimeAt(event.GetY());
    if (document.Mode() == EditMode::Add)
        AddChange(t);
    else
        document.SelectAt(output, t);
}

}  // namespace brivon
