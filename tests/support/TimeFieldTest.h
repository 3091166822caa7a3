#pragma once

// Typing into the main window's time fields as the user does.

#include <chrono>
#include <cstdint>
#include <vector>

#include <wx/mousestate.h>
#include <wx/uiaction.h>

#include "FrameDialogs.h"
#include "MainFrameProbe.h"
#include "ModalRun.h"

namespace brivon {

// Answers every conflict query for real while it lives, as the user does:
// once one is on the screen, moves the pointer to the button of the answer
// and clicks. The fixture's safety net is suspended meanwhile, or it would
// answer the dialogs itself.
class RealQueryAnswer : public wxTimer {
public:
    RealQueryAnswer(GTestModalHook& net, QueryResult answerGiven)
        : safetyNet(net), answer(static_cast<int>(answerGiven)) {
        safetyNet.Unregister();
        Start(50);
    }
    ~RealQueryAnswer() override {
        Stop();
        safetyNet.Register();
    }
    RealQueryAnswer(const RealQueryAnswer&) = delete;
    RealQueryAnswer& operator=(const RealQueryAnswer&) = delete;

    // How many queries were answered.
    int Answered() const { return answered; }

    void Notify() override {
        SequencerQueryDialog* shown = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* query = dynamic_cast<SequencerQueryDialog*>(window); query && query->IsShownOnScreen())
                shown = query;
        // Every dialog gets an identifier of its own: one that comes up right
        // after the answered one closed is another question.
        if (!shown || shown->GetId() == answeredQuery) return;
        wxWindow* button = shown->FindWindow(answer);
        if (!button) return;
        wxUIActionSimulator simulator;
        // A dialog that came up in the middle of a click: the user lets go first.
        if (wxGetMouseState().LeftIsDown()) {
            simulator.MouseUp();
            return;
        }
        if (!pointed) {
            const wxRect rect = button->GetScreenRect();
            simulator.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
            pointed = true;
        } else {
            simulator.MouseClick();
            ++answered;
            pointed = false;
            answeredQuery = shown->GetId();
        }
    }

private:
    GTestModalHook& safetyNet;
    int answer;
    bool pointed = false;
    int answeredQuery = wxID_NONE;
    int answered = 0;
};

class TimeFieldTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ActivateFrame();
    }

    // Without a window manager the keyboard focus follows the pointer: the
    // window is active, and its fields see focus changes, only with the
    // pointer over it.
    void ActivateFrame() {
        wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(100, 100));
        ASSERT_TRUE(PumpUntil([&] { return frame->IsActive(); }));
    }

    // Whether the frame is gone: closed, destroyed and deleted. Then the
    // fixture forgets it.
    bool FrameGone() {
        const bool gone = PumpUntilDestroyed(frame);
        if (gone) frame = nullptr;
        return gone;
    }

    // Starts the program again (in the same settings home) with a new window.
    void StartAgain() {
        if (frame) {
            frame->Destroy();
            ASSERT_TRUE(FrameGone());
        }
        frame = new MainFrameProbe;
        frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
        ActivateFrame();
    }

    // Types text into field and moves the focus on to the Program button, as
    // Tab or a click would; returns once the check that the focus loss
    // queued has run, with any dialog it put up answered.
    void TypeAndLeave(wxTextCtrl* field, const wxString& text) {
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
        field->ChangeValue(text);
        const EventWatch focusLoss(wxEVT_KILL_FOCUS, field);
        frame->programButton->SetFocus();
        const bool checked = PumpUntil([&] { return focusLoss.Count() > 0 && !frame->FieldCheckPending(); });
        ASSERT_TRUE(checked) << "the field never lost the focus";
        ASSERT_TRUE(PumpPastQueued());
    }

    // Clicks into field, empties it and types text with the keys, leaving
    // the focus in the field.
    void TypeKeys(wxTextCtrl* field, const char* text) {
        if (wxWindow::FindFocus() != field) {
            ClickAt(field, wxPoint(field->GetSize().x / 2, field->GetSize().y / 2));
            ASSERT_TRUE(FocusIn(field));
        }
        field->ChangeValue("");
        wxUIActionSimulator().Text(text);
        ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == text; })) << "typed " << text;
    }

    // The user types text that is no time into field, leaves it with a click
    // on the button other (which acts) and chooses Edit in the question,
    // asked once: the text stays, and the focus is back in the field.
    void KeepForEditing(wxTextCtrl* field, const char* text, wxButton* other) {
        TypeKeys(field, text);
        RealQueryAnswer edit(unexpectedDialogs, QueryResult::Edit);
        ClickAt(other, wxPoint(other->GetSize().x / 2, other->GetSize().y / 2));
        ASSERT_TRUE(PumpUntil([&] { return edit.Answered() == 1; })) << "no question about " << text;
        ASSERT_TRUE(FocusIn(field));
        // Time for a second question, which must not come.
        PumpForTimeItself(std::chrono::milliseconds(300));
        ASSERT_EQ(edit.Answered(), 1);
        ASSERT_EQ(field->GetValue(), text);
    }

    void Select(std::size_t row, int interval) { Row(row)->SetSelectedInterval(interval); }

    // The focus is in window, or comes there soon.
    bool FocusIn(const wxWindow* window) {
        return PumpUntil([&] { return wxWindow::FindFocus() == window; }, std::chrono::milliseconds(1000));
    }
};

}  // namespace brivon
