#pragma once

// Typing into the main window's time fields as the user does.

#include <chrono>
#include <cstdint>
#include <vector>

#include <wx/uiaction.h>

#include "FrameDialogs.h"
#include "MainFrameProbe.h"

// Notices that a window lost the focus.
struct FocusLossWatch {
    bool seen = false;
    void OnKillFocus(wxFocusEvent& event) {
        seen = true;
        event.Skip();
    }
};

class TimeFieldTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Without a window manager the keyboard focus follows the pointer:
        // the window is active, and its fields see focus changes, only with
        // the pointer over it.
        wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(100, 100));
        ASSERT_TRUE(PumpUntil([&] { return frame->IsActive(); }));
    }

    // Types text into field and moves the focus on to the Program button, as
    // Tab or a click would; returns once the check that the focus loss
    // queued has run, with any dialog it put up answered.
    void TypeAndLeave(wxTextCtrl* field, const wxString& text) {
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
        field->ChangeValue(text);
        FocusLossWatch watch;
        field->Bind(wxEVT_KILL_FOCUS, &FocusLossWatch::OnKillFocus, &watch);
        frame->programButton->SetFocus();
        const bool checked = PumpUntil([&] { return watch.seen && !frame->FieldCheckPending(); });
        field->Unbind(wxEVT_KILL_FOCUS, &FocusLossWatch::OnKillFocus, &watch);
        ASSERT_TRUE(checked) << "the field never lost the focus";
        PumpFor(std::chrono::milliseconds(20));
    }

    void Select(std::size_t row, int interval) {
        Row(row)->SetSelectedInterval(interval);
        frame->SelectOutput(Row(row));
    }

    std::vector<std::uint32_t> ChangesOf(std::size_t row) const {
        std::vector<std::uint32_t> ms;
        for (const brivon::TimeValue& change : Row(row)->Changes()) ms.push_back(change.ms);
        return ms;
    }

    // The focus is in window, or comes there soon.
    bool FocusIn(const wxWindow* window) {
        return PumpUntil([&] { return wxWindow::FindFocus() == window; }, std::chrono::milliseconds(1000));
    }
};
