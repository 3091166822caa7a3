#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/translation.h>

#include "DeviceTable.h"
#include "MainFrame.h"
#include "SequencerOutput.h"

namespace {
constexpr const char* kTitle = wxTRANSLATE("Brivon - Sequencer");
// Appended to the title while the sequence is modified.
constexpr char kModifiedMark = '*';
constexpr int kRowBorder = 2;
// Every column starts from the rows' minimum width, whatever the buttons'
// natural width, so that the columns share the width equally.
const wxSize kOutputButtonMinSize(20, wxDefaultCoord);

// time as a fraction of the cycle; a zero cycle shows 0.
double FractionOfCycle(const brivon::TimeValue& time, const brivon::TimeValue& cycle) {
    return cycle.ms == 0 ? 0.0 : static_cast<double>(time.ms) / static_cast<double>(cycle.ms);
}

wxString PercentText(double fraction) { return wxString::Format("%4.2f%%", fraction * 100.0); }
}  // namespace

void MainFrame::SetModified(bool modified) {
    wxString title = wxGetTranslation(kTitle);
    if (modified) title += kModifiedMark;
    SetTitle(title);
    toolBar->EnableTool(ToolSave, modified);
}

bool MainFrame::IsModified() const { return toolBar->GetToolEnabled(ToolSave); }

bool MainFrame::IsRepeatOn() const { return toolBar->GetToolState(ToolRepeat); }

void MainFrame::SetSequenceOpen(bool open) {
    sequenceOpen = open;
    // New rows, and no rows, are in select mode: the Add tool shows that.
    toolBar->ToggleTool(ToolAdd, false);
    if (open) {
        toolBar->EnableTool(ToolAdd, true);
        toolBar->EnableTool(ToolRepeat, true);
        toolBar->ToggleTool(ToolRepeat, true);
        ShowSequenceBody(true);
        SelectOutput(nullptr);
        Layout();
        GrowToFitSequence();
    } else {
        toolBar->EnableTool(ToolAdd, false);
        toolBar->EnableTool(ToolDelete, false);
        toolBar->EnableTool(ToolRepeat, false);
        ShowSequenceBody(false);
        SetModified(false);
        DestroyOutputRows();
        fileName.clear();
    }
    Layout();
}

void MainFrame::ApplyDevice(int index) {
    const auto device = brivon::FindDevice(index);
    if (!device) return;
    memoryGauge->SetRange(device->programMemory);
    CreateOutputRows(device->outputs, *outputGrid);
}

void MainFrame::SetOutputColumns(wxFlexGridSizer& grid, int count) {
    for (int column = 0; column < grid.GetCols(); ++column)
        if (grid.IsColGrowable(static_cast<std::size_t>(column))) grid.RemoveGrowableCol(static_cast<std::size_t>(column));
    grid.SetCols(count);
    for (int column = 0; column < count; ++column) grid.AddGrowableCol(static_cast<std::size_t>(column));
}

void MainFrame::CreateOutputRows(int count, wxFlexGridSizer& grid) {
    // A second set of rows would sit beside the first in the grid.
    if (!outputs.empty() || !outputButtons.empty()) DestroyOutputRows();
    SetOutputColumns(grid, count);
    // All buttons first: the grid fills row by row, buttons above timelines.
    for (int i = 0; i < count; ++i) {
        auto* button = new wxButton(this, i, _("OFF"), wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
        button->SetBackgroundColour(offColour);
        button->SetForegroundColour(*wxWHITE);
        button->SetMinSize(kOutputButtonMinSize);
        button->Bind(wxEVT_BUTTON, &MainFrame::OnOutputButton, this);
        outputButtons.push_back(button);
        grid.Add(button, 0, wxEXPAND | wxALL, kRowBorder);
    }
    for (int i = 0; i < count; ++i) {
        auto* row = new SequencerOutput(this, this, onColour, offColour);
        row->Bind(wxEVT_LEFT_DOWN, &MainFrame::OnRowLeftDown, this);
        outputs.push_back(row);
        grid.Add(row, 1, wxEXPAND | wxALL, kRowBorder);
    }
    topSizer->Layout();
    Layout();
}

void MainFrame::DestroyOutputRows() {
    for (wxButton* button : outputButtons) {
        button->Unbind(wxEVT_BUTTON, &MainFrame::OnOutputButton, this);
        button->Destroy();
    }
    outputButtons.clear();
    for (SequencerOutput* row : outputs) {
        row->Unbind(wxEVT_LEFT_DOWN, &MainFrame::OnRowLeftDown, this);
        row->Destroy();
    }
    outputs.clear();
    selectedOutput = nullptr;
}

void MainFrame::SetOutputInitialState(std::size_t output, bool on) {
    if (output >= outputs.size() || output >= outputButtons.size()) return;
    wxButton* button = outputButtons[output];
    button->SetLabel(on ? _("ON") : _("OFF"));
    button->SetBackgroundColour(on ? onColour : offColour);
    outputs[output]->SetInitialState(on);
}

void MainFrame::SelectOutput(SequencerOutput* row) {
    if (selectedOutput && selectedOutput != row) {
        selectedOutput->SetSelectedInterval(-1);
        selectedOutput->Redraw();
    }
    selectedOutput = row;
    if (row)
        ShowSelection(*row);
    else
        ClearSelectionFields();
}

void MainFrame::ClearSelectionFields() {
    for (wxTextCtrl* field : {startText, startPercentText, endText, endPercentText}) {
        field->ChangeValue("");
        field->Disable();
    }
    toolBar->EnableTool(ToolDelete, false);
}

void MainFrame::ShowSelection(SequencerOutput& row) {
    startTime = row.GetSelectionStart();
    startFraction = FractionOfCycle(startTime, cycleTime);
    endTime = row.GetSelectionEnd();
    endFraction = FractionOfCycle(endTime, cycleTime);

    // The first interval always starts at 0 and the last ends with the cycle.
    const bool startMovable = startTime.ms != 0;
    const bool endMovable = endTime.ms != cycleTime.ms;
    startText->Enable(startMovable);
    startPercentText->Enable(startMovable);
    endText->Enable(endMovable);
    endPercentText->Enable(endMovable);

    startText->ChangeValue(wxString::FromUTF8(startTime.text));
    endText->ChangeValue(wxString::FromUTF8(endTime.text));
    startPercentText->ChangeValue(PercentText(startFraction));
    endPercentText->ChangeValue(PercentText(endFraction));
    toolBar->EnableTool(ToolDelete, true);
}

void MainFrame::SetEditMode(int mode) {
    SelectOutput(nullptr);
    for (SequencerOutput* row : outputs) {
        row->SetSelectedInterval(-1);
        row->SetEditMode(mode);
    }
}

void MainFrame::ChangeAdded() {
    SetEditMode(SequencerOutput::SelectMode);
    toolBar->ToggleTool(ToolAdd, false);
    SetModified(true);
    UpdateMemoryUsage();
}

void MainFrame::OnAddTool(wxCommandEvent& event) {
    SetEditMode(event.IsChecked() ? SequencerOutput::AddMode : SequencerOutput::SelectMode);
}

void MainFrame::OnDeleteTool(wxCommandEvent&) {
    // Delete is enabled only while an interval is selected.
    if (!selectedOutput) return;
    selectedOutput->DeleteSelectedChange();
    SelectOutput(nullptr);
    SetModified(true);
    UpdateMemoryUsage();
}

void MainFrame::OnRepeatTool(wxCommandEvent&) {
    SetModified(true);
    UpdateMemoryUsage();
}

void MainFrame::OnOutputButton(wxCommandEvent& event) {
    const int output = event.GetId();
    if (output < 0 || static_cast<std::size_t>(output) >= outputs.size()) return;
    const auto index = static_cast<std::size_t>(output);
    SetOutputInitialState(index, !outputs[index]->InitialState());
    SetModified(true);
}

void MainFrame::OnCycleEnter(wxCommandEvent&) {
    if (startText->IsEnabled())
        startText->SetFocus();
    else if (endText->IsEnabled())
        endText->SetFocus();
    else
        programButton->SetFocus();
}

void MainFrame::OnStartEnter(wxCommandEvent&) {
    if (endText->IsEnabled())
        endText->SetFocus();
    else
        programButton->SetFocus();
}

void MainFrame::OnEndEnter(wxCommandEvent&) { programButton->SetFocus(); }
