#pragma once

// Expectations for wxTEST_DIALOG that answer the program's own dialogs and
// check what they show. Targets using this header link brivon_edit.

#include <algorithm>
#include <optional>
#include <vector>

#include "WindowChildren.h"
#include "WxTestHarness.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "EditMessages.h"
#include "SequencerNewDialog.h"
#include "SequencerQueryDialog.h"

// Answers a conflict query with a result code, 1 to 7, as the user would by
// pressing that button (or, for 7, the close box). The test fails when the
// dialog is not titled "Brivon - Sequencer", does not offer the answer, or,
// when an expected query is given, shows other buttons or another message.
template <>
class wxExpectModal<brivon::SequencerQueryDialog> : public wxExpectModalBase<brivon::SequencerQueryDialog> {
public:
    explicit wxExpectModal(brivon::QueryResult answerGiven) : answer(answerGiven) {}
    wxExpectModal(brivon::QueryResult answerGiven, const brivon::EditQuery& expectedQuery)
        : answer(answerGiven), expected(expectedQuery) {}

protected:
    int OnInvoked(brivon::SequencerQueryDialog* dialog) const override {
        EXPECT_EQ(dialog->GetTitle(), brivon::kSequencerTitle);
        std::vector<int> shown;
        for (const wxButton* button : ChildrenOf<wxButton>(dialog)) shown.push_back(button->GetId());
        if (expected) {
            EXPECT_EQ(shown, brivon::SequencerQueryDialog::ButtonIds(expected->mode))
                << "query mode " << static_cast<int>(expected->mode);
            const auto labels = ChildrenOf<wxStaticText>(dialog);
            EXPECT_TRUE(labels.size() == 1 && labels.front()->GetLabel() == expected->message)
                << "expected the message \"" << expected->message << "\"";
        }
        const int id = static_cast<int>(answer);
        const bool offered =
            answer == brivon::QueryResult::Cancel || std::find(shown.begin(), shown.end(), id) != shown.end();
        EXPECT_TRUE(offered) << "the query offers no answer " << id;
        return id;
    }

    wxString GetDefaultDescription() const override {
        return expected ? wxString::Format("SequencerQueryDialog \"%s\"", expected->message)
                        : wxString("SequencerQueryDialog");
    }

private:
    brivon::QueryResult answer;
    std::optional<brivon::EditQuery> expected;
};

// Fills the new-sequence dialog as the user would and presses Create: with a
// cycle length that Create accepts the result is wxID_OK and the dialog
// carries the device index and cycleMs; with one it refuses, the error box
// appears (answer it with the next expectation) and the user then gives up:
// wxID_CANCEL. Cancelled() presses Cancel straight away.
template <>
class wxExpectModal<brivon::SequencerNewDialog> : public wxExpectModalBase<brivon::SequencerNewDialog> {
public:
    wxExpectModal(int deviceIndex, const wxString& cycleText) : device(deviceIndex), cycle(cycleText) {}

    static wxExpectModal Cancelled() { return wxExpectModal(); }

    // Also checks the model preselected when the dialog opens.
    wxExpectModal WithInitialDevice(int deviceIndex) const {
        wxExpectModal e(*this);
        e.initialDevice = deviceIndex;
        return e;
    }

protected:
    int OnInvoked(brivon::SequencerNewDialog* dialog) const override {
        if (initialDevice) {
            EXPECT_EQ(dialog->GetDeviceIndex(), *initialDevice) << "preselected device";
        }
        if (!device) return wxID_CANCEL;
        const auto choices = ChildrenOf<wxChoice>(dialog);
        const auto fields = ChildrenOf<wxTextCtrl>(dialog);
        if (choices.size() != 1 || fields.size() != 1 || *device < 0 ||
            *device >= static_cast<int>(choices.front()->GetCount())) {
            ADD_FAILURE() << "cannot choose device " << *device << " in the new-sequence dialog";
            return wxID_CANCEL;
        }
        choices.front()->SetSelection(*device);
        fields.front()->ChangeValue(cycle);
        return dialog->AcceptCycleLength() ? wxID_OK : wxID_CANCEL;
    }

    wxString GetDefaultDescription() const override {
        return device ? wxString::Format("SequencerNewDialog with device %d and cycle \"%s\"", *device, cycle)
                      : wxString("SequencerNewDialog, cancelled");
    }

private:
    wxExpectModal() = default;

    std::optional<int> device;
    wxString cycle;
    std::optional<int> initialDevice;
};

// Answers a message box after checking its caption, message, buttons and
// icon (style, for example wxOK | wxICON_ERROR) and, when given, its parent.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
    ExpectMessageBox(const wxString& expectedCaption, const wxString& expectedMessage,
                     long expectedStyle = wxOK | wxICON_ERROR, int answerId = wxID_OK)
        : caption(expectedCaption), message(expectedMessage), style(expectedStyle), answer(answerId) {}
    // One of the edit errors, answered with OK.
    explicit ExpectMessageBox(const brivon::EditError& error) : ExpectMessageBox(error.caption, error.message) {}

    ExpectMessageBox WithParent(const wxWindow* expectedParent) const {
        ExpectMessageBox e(*this);
        e.parent = expectedParent;
        return e;
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        constexpr long kShownStyle = wxOK | wxCANCEL | wxYES_NO | wxHELP | wxICON_MASK;
        EXPECT_EQ(dialog->GetCaption(), caption);
        EXPECT_EQ(dialog->GetMessage(), message) << "message of \"" << caption << "\"";
        EXPECT_EQ(dialog->GetMessageDialogStyle() & kShownStyle, style) << "buttons and icon of \"" << caption << "\"";
        if (parent) {
            EXPECT_EQ(dialog->GetParent(), *parent) << "parent of \"" << caption << "\"";
        }
        return answer;
    }

    wxString GetDefaultDescription() const override { return wxString::Format("message box \"%s\"", caption); }

private:
    wxString caption;
    wxString message;
    long style;
    int answer;
    std::optional<const wxWindow*> parent;
};
