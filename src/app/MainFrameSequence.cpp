/*
 * Keeps the rows, the cycle field and the memory gauge in step with the sequence, and builds a
 * Sequence back from the rows. ApplyCycleTime and ShowSequence both end in UpdateMemoryUsage,
 * which compiles the rows' change lists through CompileProgram with the current cycle and repeat
 * tool.
 */
#include <algorithm>

#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "MainFrame.h"
#include "SequencerOutput.h"

// cycleTime is stored before the rows change, so the compile in UpdateMemoryUsage uses the new
// cycle.
void MainFrame::ApplyCycleTime(const brivon::TimeValue& t, bool scale) {
    cycleTime = t;
    for (SequencerOutput* row : outputs) row->SetCycleTime(t, scale);
    cycleText->ChangeValue(wxString::FromUTF8(t.text));
    SetModified(true);
    UpdateMemoryUsage();
}

brivon::Program MainFrame::CompileProgram() const {
    std::vector<const brivon::ChangeList*> lists;
    lists.reserve(outputs.size());
    for (const SequencerOutput* row : outputs) lists.push_back(&row->GetChangeList());
    return brivon::CompileProgram(lists, cycleTime.ms, IsRepeatOn());
}

void MainFrame::UpdateMemoryUsage() {
    // A program too long for the device shows as a full gauge.
    const auto length = static_cast<int>(CompileProgram().size());
    // For example, a 5000-byte program on a gauge of range 4096 sets 4096.
    memoryGauge->SetValue(std::min(length, memoryGauge->GetRange()));
}

brivon::Sequence MainFrame::CurrentSequence() const {
    brivon::Sequence sequence;
    sequence.deviceIndex = deviceIndex;
    sequence.cycle = cycleTime;
    sequence.repeat = IsRepeatOn();
    for (const SequencerOutput* row : outputs) {
        brivon::ChangeList list = row->GetChangeList();
        list.SetSelectedInterval(-1);  // the selection is not part of the document
        sequence.outputs.push_back(std::move(list));
    }
    return sequence;
}

void MainFrame::ShowSequence(const brivon::Sequence& sequence) {
    deviceIndex = sequence.deviceIndex;
    ApplyDevice(deviceIndex);
    SetSequenceOpen(true);
    ApplyCycleTime(sequence.cycle, false);
    toolBar->ToggleTool(ToolRepeat, sequence.repeat);
    // Rows beyond the sequence's outputs, or outputs beyond the rows, are left untouched.
    const std::size_t shown = std::min(outputs.size(), sequence.outputs.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const brivon::ChangeList& output = sequence.outputs[i];
        outputs[i]->AssignChanges(output.Changes());
        SetOutputInitialState(i, output.InitialState());
    }
    // ApplyCycleTime marked the sequence modified; a freshly shown one is not.
    SetModified(false);
    UpdateMemoryUsage();
}
