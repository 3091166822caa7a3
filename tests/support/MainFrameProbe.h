#pragma once

// The main window with its controls and state open to tests.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "MainFrame.h"
#include "Sequence.h"
#include "SequencerOutput.h"
#include "WxTestHarness.h"

namespace brivon {

class MainFrameProbe : public MainFrame {
public:
    MainFrameProbe() : MainFrame("Brivon - Sequencer", wxSize(300, 300)) {}

    using MainFrame::aboutItem;
    using MainFrame::bottomSizer;
    using MainFrame::cycleText;
    using MainFrame::endPercentText;
    using MainFrame::endText;
    using MainFrame::exitItem;
    using MainFrame::memoryGauge;
    using MainFrame::newItem;
    using MainFrame::offColour;
    using MainFrame::onColour;
    using MainFrame::openItem;
    using MainFrame::outputButtons;
    using MainFrame::outputGrid;
    using MainFrame::programButton;
    using MainFrame::saveAsItem;
    using MainFrame::saveItem;
    using MainFrame::startPercentText;
    using MainFrame::startText;
    using MainFrame::toolBar;

    // A time field lost the focus and its check has not run yet.
    bool FieldCheckPending() const { return fieldSettler->AnyPending(); }

    // Chooses a menu item as the menu does.
    void ChooseMenuItem(const wxMenuItem* item) {
        wxCommandEvent event(wxEVT_MENU, item->GetId());
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }

    // Clicks a tool as the tool bar does: flips a check tool, then sends the event.
    void ClickTool(int id) {
        wxToolBarToolBase* tool = toolBar->FindById(id);
        if (tool->CanBeToggled()) toolBar->ToggleTool(id, !toolBar->GetToolState(id));
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(toolBar);
        event.SetInt(toolBar->GetToolState(id) ? 1 : 0);
        toolBar->ProcessWindowEvent(event);
    }
};

// A sequence for device, cycle cycleMs, with the change times (ms) of the
// first outputs and all outputs OFF at the start unless listed in onAtStart.
inline Sequence MakeSequence(int device, std::uint32_t cycleMs, const std::vector<std::vector<std::uint32_t>>& changes,
                             const std::vector<int>& onAtStart = {}) {
    auto sequence = Sequence::ForDevice(device, TimeValue(cycleMs));
    for (std::size_t i = 0; i < changes.size() && i < sequence.outputs.size(); ++i)
        for (std::uint32_t ms : changes[i]) sequence.outputs[i].AddChange(TimeValue(ms));
    for (int i : onAtStart) sequence.outputs[static_cast<std::size_t>(i)].SetInitialState(true);
    return sequence;
}

// Base fixture: a shown main window (settings isolated by WxTest).
class MainWindowTest : public WxTest {
protected:
    void SetUp() override {
        frame = new MainFrameProbe;
        frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        if (!frame) return;
        frame->Destroy();
        EXPECT_TRUE(PumpUntilDestroyed(frame));
    }

    void Open(const Sequence& sequence) {
        const EventWatch paints(wxEVT_PAINT);
        frame->ShowSequence(sequence);
        ASSERT_TRUE(PumpUntilEachSeen(paints, frame->GetOutputs())) << "the rows never reached the screen";
    }
    SequencerOutput* Row(std::size_t i) const { return frame->GetOutputs().at(i); }
    // The change times of row, in ms.
    std::vector<std::uint32_t> ChangesOf(std::size_t row) const {
        std::vector<std::uint32_t> ms;
        for (const TimeValue& change : Row(row)->Changes()) ms.push_back(change.ms);
        return ms;
    }
    // A client point of row at the given time of the cycle (horizontally centred).
    static wxPoint PointAt(SequencerOutput* row, double fractionOfCycle, int dx = 0) {
        const wxSize size = row->GetSize();
        return wxPoint(size.x / 2 + dx, static_cast<int>(fractionOfCycle * size.y));
    }

    MainFrameProbe* frame = nullptr;
};

}  // namespace brivon
