/*
 * Drives the new-sequence dialog. It checks the layout and labels, which device is preselected,
 * and what Create, Enter, Cancel, the close box and Escape do with the typed cycle length. Tests
 * that need the dialog running use ShowModalAndAct, which runs the given actions while the dialog
 * is up and returns its end code. Dialogs that pop up on the way must be named through
 * wxTEST_DIALOG. The last test checks wxExpectModal for this dialog: it fills the dialog in and
 * presses a button, and it must report a wrong preselection.
 */
#include <string>

#include <gtest/gtest-spi.h>

#include "DialogExpectations.h"
#include "ModalRun.h"

namespace brivon {

namespace {

class SequencerNewDialogTest : public ParentFrameTest {
protected:
    // Controls are found by type, taking the first choice as the device list and the first text
    // field as the cycle length.
    static wxChoice* DeviceChoice(const wxDialog& dialog) { return ChildrenOf<wxChoice>(&dialog).at(0); }
    static wxTextCtrl* CycleField(const wxDialog& dialog) { return ChildrenOf<wxTextCtrl>(&dialog).at(0); }
};

TEST_F(SequencerNewDialogTest, OffersTheDeviceModelsAndAZeroCycle) {
    SequencerNewDialog dialog(1, frame, kNewSequenceTitle);
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetTitle(), "Brivon - Create new sequence");

    const auto labels = ChildrenOf<wxStaticText>(&dialog);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->GetLabel(), "Device");
    EXPECT_EQ(labels[1]->GetLabel(), "Cycle length");

    wxChoice* choice = DeviceChoice(dialog);
    EXPECT_EQ(choice->GetName(), "choice");
    ASSERT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetString(0), "31000");
    EXPECT_EQ(choice->GetString(1), "31014");
    EXPECT_EQ(choice->GetString(2), "31027");
    EXPECT_EQ(choice->GetSize().x, 100);

    wxTextCtrl* field = CycleField(dialog);
    EXPECT_EQ(field->GetName(), "text");
    EXPECT_EQ(field->GetValue(), "00:00:00");
    // Enter goes to the field itself, so it can rewrite the text instead of pressing a default
    // button; the Enter test below relies on this.
    EXPECT_TRUE(field->HasFlag(wxTE_PROCESS_ENTER));

    auto* create = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
    ASSERT_TRUE(create && cancel);
    EXPECT_EQ(create->GetLabel(), "Create");
    EXPECT_EQ(cancel->GetLabel(), "Cancel");

    // Two columns filled row by row: labels, then inputs, then buttons.
    EXPECT_LT(labels[0]->GetRect().GetBottom(), choice->GetPosition().y);
    EXPECT_LT(choice->GetRect().GetBottom(), create->GetPosition().y);
    EXPECT_LT(choice->GetRect().GetRight(), field->GetPosition().x);
    EXPECT_LT(create->GetRect().GetRight(), cancel->GetPosition().x);
    EXPECT_EQ(dialog.GetClientSize(), dialog.GetSizer()->GetMinSize()) << "fitted to its contents";
    // The grid is narrower than the title; it sits in the middle of the width
    // the whole title needs.
    EXPECT_GE(dialog.GetClientSize().x, SequencerNewDialog::TitleBarWidth(dialog));
    // The margin of more than 10 px shows the width comes from the title bar, not from the grid.
    EXPECT_GT(dialog.GetClientSize().x, cancel->GetRect().GetRight() + 10) << "wider than the grid";
    // The space left of the choice must equal the space right of Cancel, within 2 px.
    EXPECT_NEAR(choice->GetPosition().x, dialog.GetClientSize().x - 1 - cancel->GetRect().GetRight(), 2)
        << "grid centred";
}

TEST_F(SequencerNewDialogTest, PreselectsTheInitialDeviceAndTheFirstOneForAnIndexOutsideTheTable) {
    // Each pair gives an initial index and the selection it should give. There are three devices,
    // so every index below 0 or from 3 upward falls back to the first.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {-5, 0}, {-1, 0}, {3, 0}, {99, 0}};
    for (const auto& [initial, selected] : cases) {
        SCOPED_TRACE("initial device index " + std::to_string(initial));
        SequencerNewDialog dialog(initial, frame, kNewSequenceTitle);
        EXPECT_EQ(DeviceChoice(dialog)->GetSelection(), selected);
        EXPECT_EQ(dialog.GetDeviceIndex(), selected);
    }
}

TEST_F(SequencerNewDialogTest, CreateAcceptsAValidCycleAndReturnsTheChosenDevice) {
    struct Case {
        const char* typed;
        std::uint32_t ms;
    };
    for (const Case& c : {Case{"1.5h", 5'400'000}, Case{"12:30", 750'000}}) {
        SCOPED_TRACE(c.typed);
        SequencerNewDialog dialog(0, frame, kNewSequenceTitle);
        // Inside the modal run the test picks the third device, types the cycle and presses
        // Create; the dialog then keeps both values for the getters.
        const int result = ShowModalAndAct(dialog, unexpectedDialogs, [&] {
            DeviceChoice(dialog)->SetSelection(2);
            // ChangeValue sets the text without sending a text event, so only the Create handler
            // reads it.
            CycleField(dialog)->ChangeValue(c.typed);
            Click(dialog.FindWindow(wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetCycleMs(), c.ms);
        EXPECT_EQ(dialog.GetDeviceIndex(), 2);
    }
}

TEST_F(SequencerNewDialogTest, CreateRefusesAnUnusableCycleAndStaysOpen) {
    // The inputs are a zero length, nothing, a trailing space, a bare number and a word; each must
    // be refused by the parse that Create runs.
    for (const char* typed : {"00:00:00", "", "5 min ", "10", "soon"}) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        SequencerNewDialog dialog(1, frame, kNewSequenceTitle);
        const int result = ShowModalAndAct(dialog, unexpectedDialogs, [&] {
            CycleField(dialog)->ChangeValue(typed);
            // Create must show the new-cycle error with this dialog as parent, keep the dialog
            // modal, and leave the typed text as it was for the user to correct.
            wxTEST_DIALOG(SendClick(dialog.FindWindow(wxID_OK)), ExpectMessageBox(kNewCycleError).WithParent(&dialog));
            EXPECT_TRUE(dialog.IsModal());
            EXPECT_EQ(CycleField(dialog)->GetValue(), typed);
            Click(dialog.FindWindow(wxID_CANCEL));
        });
        EXPECT_EQ(result, wxID_CANCEL);
        // A refused cycle is never stored, so after Cancel the length is still 0.
        EXPECT_EQ(dialog.GetCycleMs(), 0u);
    }
}

TEST_F(SequencerNewDialogTest, EnterNormalisesTheCycleAndNeverCloses) {
    SequencerNewDialog dialog(0, frame, kNewSequenceTitle);
    wxTextCtrl* field = CycleField(dialog);
    const int result = ShowModalAndAct(dialog, unexpectedDialogs, [&] {
        field->SetFocus();
        field->ChangeValue("2 days");
        // A real key press makes the field's Enter handler run, rewriting 2 days in day form
        // without ending the dialog.
        PressKey(WXK_RETURN);
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "2d 00:00:00"; }));
        // A key typed after Enter arrives after anything Enter set off.
        PressKey('x');
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue().Contains("x"); }));
        EXPECT_TRUE(dialog.IsModal());

        field->ChangeValue("soon");
        // A synthetic Enter event is handled at once, so its effect can be checked on the next
        // line without pumping events.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
        enter.SetEventObject(field);
        field->ProcessWindowEvent(enter);
        // Text that does not parse is left as typed, and no box is shown.
        EXPECT_EQ(field->GetValue(), "soon");

        field->ChangeValue("0 s");
        field->ProcessWindowEvent(enter);
        // A zero length is not refused on Enter: it is rewritten as 00:00:00 and the dialog stays
        // up.
        EXPECT_EQ(field->GetValue(), "00:00:00");
        EXPECT_TRUE(dialog.IsModal());
        Click(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(SequencerNewDialogTest, CancelCloseAndEscapeGiveCancel) {
    // There are three ways out, each taken after a valid cycle has been typed, and every one must
    // end with Cancel, not Create.
    const std::pair<const char*, std::function<void(wxDialog&)>> ways[] = {
        {"Cancel", [](wxDialog& d) { Click(d.FindWindow(wxID_CANCEL)); }},
        {"close box", [](wxDialog& d) { PressCloseBox(&d); }},
        {"Escape", [](wxDialog&) { PressKey(WXK_ESCAPE); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        const auto& act = way.second;
        SequencerNewDialog dialog(0, frame, kNewSequenceTitle);
        const int result = ShowModalAndAct(dialog, unexpectedDialogs, [&] {
            CycleField(dialog)->ChangeValue("1 min");
            act(dialog);
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
}

TEST_F(SequencerNewDialogTest, ExpectationFillsTheDialogAndPressesCreate) {
    {
        SequencerNewDialog dialog(1, frame, kNewSequenceTitle);
        int result = 0;
        // The expectation first checks that device 1 is preselected, then picks device 2, types 90
        // s and presses Create; the dialog keeps what it set.
        wxTEST_DIALOG(result = dialog.ShowModal(), wxExpectModal<SequencerNewDialog>(2, "90 s").WithInitialDevice(1));
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetDeviceIndex(), 2);
        EXPECT_EQ(dialog.GetCycleMs(), 90'000u);
    }
    {
        SequencerNewDialog dialog(1, frame, kNewSequenceTitle);
        int result = 0;
        // A zero cycle makes Create show the error box, so the box must be expected as well; after
        // it the dialog ends with Cancel.
        wxTEST_DIALOG(result = dialog.ShowModal(), wxExpectModal<SequencerNewDialog>(0, "0 s"),
                      ExpectMessageBox(kNewCycleError));
        EXPECT_EQ(result, wxID_CANCEL);
    }
    {
        SequencerNewDialog dialog(1, frame, kNewSequenceTitle);
        int result = 0;
        wxTEST_DIALOG(result = dialog.ShowModal(), wxExpectModal<SequencerNewDialog>::Cancelled());
        EXPECT_EQ(result, wxID_CANCEL);
    }
    SequencerNewDialog dialog(0, frame, kNewSequenceTitle);
    // The dialog starts on device 0 while the expectation wants 2, and this must be reported as a
    // failure naming the preselected device.
    EXPECT_NONFATAL_FAILURE(
        [&] {
            wxTEST_DIALOG(dialog.ShowModal(), wxExpectModal<SequencerNewDialog>::Cancelled().WithInitialDevice(2));
        }(),
        "preselected device");
}

}  // namespace

}  // namespace brivon
