#include <algorithm>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/translation.h>

#include "DeviceTable.h"
#include "EditMessages.h"
#include "MainFrame.h"
#include "SequencerOutput.h"

namespace brivon {

namespace {
// Appended to the title while the sequence is modified.
constexpr char kModifiedMark = '*';
// time as a fraction of the cycle; a zero cycle shows 0.
double FractionOfCycle(const TimeValue& time, const TimeValue& cycle) {
    return cycle.ms == 0 ? 0.0 : static_cast<double>(time.ms) / static_cast<double>(cycle.ms);
}

wxString PercentText(double fraction) { return wxString::Format("%4.2f%%", fraction * 100.0); }

void ShowPercent(wxTextCtrl& field, const TimeValue& time, const TimeValue& cycle, bool movable) {
    field.ChangeValue(PercentText(FractionOfCycle(time, cycle)));
    field.Enable(movable);
}

void ShowNoPercent(wxTextCtrl& field) {
    field.ChangeValue("");
    field.Disable();
}
}  // namespace

void MainFrame::RefreshFromDocument() {
    ShowRows();
    ShowTools();
    // The rows reach the screen before the other controls: GTK lays a
    // changed gauge out only at its next frame, and painting the rows after
    // it would show the gauge as it was.
    for (SequencerOutput* row : outputs) row->Redraw();
    ShowFields();
    UpdateMemoryUsage();
}

void MainFrame::ShowRows() {
    const std::size_t count = document.OutputCount();
    const bool open = document.IsOpen();
    if (count == outputs.size() && open == bodyShown) return;
    DestroyOutputRows();
    if (count > 0) CreateOutputRows(count);
    bodyShown = open;
    topSizer->Show(outputGrid, open);
    topSizer->Show(bottomSizer, open);
    Layout();
    if (open) GrowToFitSequence();
    Layout();
}

void MainFrame::ShowTools() {
    const bool open = document.IsOpen();
    wxString title = wxGetTranslation(kSequencerTitle);
    if (document.IsModified()) title += kModifiedMark;
    SetTitle(title);
    toolBar->EnableTool(ToolId(MainTool::Save), document.IsModified());
    toolBar->EnableTool(ToolId(MainTool::Add), open);
    toolBar->ToggleTool(ToolId(MainTool::Add), document.Mode() == EditMode::Add);
    toolBar->EnableTool(ToolId(MainTool::Delete), document.GetSelection().has_value());
    toolBar->EnableTool(ToolId(MainTool::Repeat), open);
    toolBar->ToggleTool(ToolId(MainTool::Repeat), open && document.Repeats());
    for (std::size_t output = 0; output < outputButtons.size(); ++output) {
        const bool on = document.Output(output).InitialState();
        wxButton* button = outputButtons[output];
        button->SetLabel(on ? _("ON") : _("OFF"));
        button->SetBackgroundColour(on ? onColour : offColour);
    }
}

void MainFrame::ShowFields() {
    if (shownGeneration != document.Generation()) {
        // What the user typed belonged to the sequence shown before.
        for (TimeField* field : {cycleText, startText, endText}) field->Forget();
        shownGeneration = document.Generation();
    }
    if (shownSelections != document.Selections()) {
        // A newly selected interval shows its own bounds, in their normal
        // form, whatever was typed for the interval before.
        startText->Forget();
        endText->Forget();
        shownSelections = document.Selections();
    }
    if (!document.IsOpen()) return;
    const TimeValue& cycle = document.Cycle();
    cycleText->ShowTime(cycle, true);
    if (!document.GetSelection()) {
        startText->ShowNothing();
        endText->ShowNothing();
        ShowNoPercent(*startPercentText);
        ShowNoPercent(*endPercentText);
        return;
    }
    const TimeValue start = document.SelectionStart();
    const TimeValue end = document.SelectionEnd();
    startText->ShowTime(start, document.StartMovable());
    endText->ShowTime(end, document.EndMovable());
    ShowPercent(*startPercentText, start, cycle, document.StartMovable());
    ShowPercent(*endPercentText, end, cycle, document.EndMovable());
}

void MainFrame::UpdateMemoryUsage() {
    if (!document.IsOpen() || gaugeRevision == document.Revision()) return;
    gaugeRevision = document.Revision();
    const auto device = FindDevice(document.DeviceIndex());
    if (device) memoryGauge->SetRange(device->programMemory);
    // A program too long for the device shows as a full gauge.
    const auto length = static_cast<int>(document.Compile().size());
    memoryGauge->SetValue(std::min(length, memoryGauge->GetRange()));
}

}  // namespace brivon
