#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include "MainFrame.h"
#include "SequencerOutput.h"
#include "StateColours.h"
#include "ToolkitColour.h"

namespace brivon {

namespace {
constexpr int kRowBorder = 2;
// Every column starts from the rows' minimum width, whatever the buttons'
// natural width, so that the columns share the width equally.
const wxSize kOutputButtonMinSize(20, wxDefaultCoord);
}  // namespace

SequencerOutput* MainFrame::GetSelectedOutput() const {
    const auto& selection = document.GetSelection();
    return selection && selection->output < outputs.size() ? outputs[selection->output] : nullptr;
}

void MainFrame::SetOutputColumns(wxFlexGridSizer& grid, int count) {
    for (int column = 0; column < grid.GetCols(); ++column)
        if (grid.IsColGrowable(static_cast<std::size_t>(column)))
            grid.RemoveGrowableCol(static_cast<std::size_t>(column));
    grid.SetCols(count);
    for (int column = 0; column < count; ++column) grid.AddGrowableCol(static_cast<std::size_t>(column));
}

void MainFrame::CreateOutputRows(std::size_t count) {
    SetOutputColumns(*outputGrid, static_cast<int>(count));
    // All buttons first: the grid fills row by row, buttons above timelines.
    for (std::size_t i = 0; i < count; ++i) {
        auto* button = new wxButton(this, static_cast<int>(i), _("OFF"), wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
        button->SetBackgroundColour(offColour);
        button->SetForegroundColour(ToolkitColour(state_colour::kText));
        button->SetMinSize(kOutputButtonMinSize);
        button->Bind(wxEVT_BUTTON, &MainFrame::OnOutputButton, this);
        outputButtons.push_back(button);
        outputGrid->Add(button, 0, wxEXPAND | wxALL, kRowBorder);
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto* row = new SequencerOutput(this, document, i, onColour, offColour);
        row->Bind(wxEVT_LEFT_DOWN, &MainFrame::OnRowLeftDown, this);
        outputs.push_back(row);
        outputGrid->Add(row, 1, wxEXPAND | wxALL, kRowBorder);
    }
    topSizer->Layout();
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
}

void MainFrame::OnRowLeftDown(wxMouseEvent& event) {
    // The row selects or adds on the settled sequence. Text that is no time
    // does not hold the click: a new selection shows its own times.
    fieldSettler->SettleTimes();
    event.Skip();
}

}  // namespace brivon
