/*
 * Tests the dialog that asks what to do about an edit. For each mode it checks the message and the
 * buttons shown, their identifiers and placement, and how the dialog may end. kModes is shared by
 * the layout and closing tests, and it also holds two numbers outside the modes, which must fall
 * back to the Restore and Edit buttons. A button's identifier is the dialog's result, so a closed
 * dialog must give the identifier of QueryResult::Cancel.
 */
#include <string>
#include <utility>
#include <vector>

#include "DialogExpectations.h"
#include "ModalRun.h"

namespace brivon {

namespace {

// The result a closed query must give, as an int to compare with the end code.
constexpr int kCancel = static_cast<int>(QueryResult::Cancel);
// Only the four real modes, for the tests that press buttons or keys.
constexpr QueryMode kEveryMode[] = {QueryMode::InvalidTime, QueryMode::Overlap, QueryMode::Lengthen,
                                    QueryMode::Shorten};

std::string ModeName(QueryMode mode) { return "query mode " + std::to_string(static_cast<int>(mode)); }

struct ModeCase {
    QueryMode mode;
    std::vector<std::pair<int, std::string>> buttons;  // left to right
};

// Every mode that has Cancel gives it identifier 7. The invalid-time mode and the out-of-range
// numbers have no Cancel button.
const ModeCase kModes[] = {
    {QueryMode::InvalidTime, {{1, "Restore"}, {2, "Edit"}}},
    {QueryMode::Overlap, {{3, "Overlap"}, {7, "Cancel"}}},
    {QueryMode::Lengthen, {{4, "Append"}, {6, "Scale by percent"}, {7, "Cancel"}}},
    {QueryMode::Shorten, {{5, "Truncate"}, {6, "Scale by percent"}, {7, "Cancel"}}},
    // Modes outside the set, as a stored number might give.
    {static_cast<QueryMode>(9), {{1, "Restore"}, {2, "Edit"}}},
    {static_cast<QueryMode>(-1), {{1, "Restore"}, {2, "Edit"}}},
};

using SequencerQueryDialogTest = ParentFrameTest;

TEST_F(SequencerQueryDialogTest, ShowsTheMessageAboveTheButtonsOfItsMode) {
    for (const auto& expected : kModes) {
        SCOPED_TRACE(ModeName(expected.mode));
        SequencerQueryDialog dialog(expected.mode, "What now?", frame, "Brivon - Sequencer");
        EXPECT_EQ(dialog.GetName(), "dialog");
        EXPECT_EQ(dialog.GetTitle(), "Brivon - Sequencer");

        const auto labels = ChildrenOf<wxStaticText>(&dialog);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->GetLabel(), "What now?");
        EXPECT_EQ(labels[0]->GetName(), "staticText");

        const auto buttons = ChildrenOf<wxButton>(&dialog);
        std::vector<std::pair<int, std::string>> shown;
        // Each button's identifier and label are collected into one list, so both its order and
        // its contents must match the table.
        for (const wxButton* button : buttons) {
            shown.emplace_back(button->GetId(), button->GetLabel().utf8_string());
            EXPECT_EQ(button->GetName(), "button");
        }
        EXPECT_EQ(shown, expected.buttons);
        std::vector<int> ids;
        for (const auto& button : expected.buttons) ids.push_back(button.first);
        // ButtonIds must agree with the buttons the dialog builds, so callers can learn a mode's
        // answers without making a dialog.
        EXPECT_EQ(SequencerQueryDialog::ButtonIds(expected.mode), ids);

        // One row under the message, inside the dialog, with the borders kept.
        const wxRect message = labels[0]->GetRect();
        const wxSize client = dialog.GetClientSize();
        EXPECT_GE(message.GetLeft(), 15);
        EXPECT_EQ(message.GetTop(), 15);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const wxRect rect = buttons[i]->GetRect();
            // A rect's bottom and right edges are inclusive, hence the + 1. Buttons start at least
            // 15 + 10 px below the message, keep 10 px from the right and bottom edges, and stand
            // 20 px apart.
            EXPECT_GE(rect.GetTop(), message.GetBottom() + 1 + 15 + 10);
            EXPECT_LE(rect.GetBottom() + 1 + 10, client.y);
            EXPECT_LE(rect.GetRight() + 1 + 10, client.x);
            if (i > 0) {
                EXPECT_EQ(rect.GetLeft(), buttons[i - 1]->GetRect().GetRight() + 1 + 20);
            }
        }
        EXPECT_EQ(client, dialog.GetSizer()->GetMinSize()) << "fitted to its contents";
    }
}

TEST_F(SequencerQueryDialogTest, EachButtonEndsTheDialogWithItsIdentifier) {
    for (const QueryMode mode : kEveryMode) {
        for (const int id : SequencerQueryDialog::ButtonIds(mode)) {
            SCOPED_TRACE(ModeName(mode) + ", button " + std::to_string(id));
            SequencerQueryDialog dialog(mode, "Which one?", frame, "Brivon - Sequencer");
            // Clicking a button must end the modal run with that button's identifier as the
            // result.
            const int result = ShowModalAndAct(dialog, unexpectedDialogs, [&] { Click(dialog.FindWindow(id)); });
            EXPECT_EQ(result, id);
        }
    }
}

TEST_F(SequencerQueryDialogTest, ClosingGivesCancelInEveryMode) {
    for (const auto& c : kModes) {
        SCOPED_TRACE(ModeName(c.mode));
        SequencerQueryDialog dialog(c.mode, "Which one?", frame, "Brivon - Sequencer");
        // Even modes without a Cancel button must give Cancel when the close box is pressed.
        EXPECT_EQ(ShowModalAndAct(dialog, unexpectedDialogs, [&] { PressCloseBox(&dialog); }), kCancel);
    }
}

// The buttons carry no standard identifier, so Escape has nothing to press:
// the dialog must stay up rather than end with a code the rules do not know.
TEST_F(SequencerQueryDialogTest, EscapeDoesNotEndTheQuery) {
    for (const QueryMode mode : kEveryMode) {
        SCOPED_TRACE(ModeName(mode));
        SequencerQueryDialog dialog(mode, "Which one?", frame, "Brivon - Sequencer");
        const int first = SequencerQueryDialog::ButtonIds(mode).front();
        // The click arrives after the key: had Escape ended the dialog, its
        // code would be the result.
        const int result = ShowModalAndAct(dialog, unexpectedDialogs, [&] {
            PressKey(WXK_ESCAPE);
            Click(dialog.FindWindow(first));
        });
        EXPECT_EQ(result, first);
    }
}

TEST_F(SequencerQueryDialogTest, ALongMessageIsNotWrapped) {
    wxString message;
    // Sixty copies of the sentence make the label far wider than the screen.
    for (int i = 0; i < 60; ++i) message += "This time overlaps existing sections. ";
    message.Trim();
    SequencerQueryDialog dialog(QueryMode::Overlap, message, frame, "Brivon - Sequencer");
    const auto labels = ChildrenOf<wxStaticText>(&dialog);
    ASSERT_EQ(labels.size(), 1u);
    const wxSize text = labels[0]->GetTextExtent(message);
    const wxSize label = labels[0]->GetSize();
    EXPECT_GE(label.x, text.x);
    EXPECT_LT(label.y, 2 * labels[0]->GetCharHeight()) << "one line";
    EXPECT_GE(dialog.GetClientSize().x, label.x + 30);
    // The dialog may be wider than the display; the message is not wrapped to fit.
    EXPECT_GT(dialog.GetSize().x, wxGetDisplaySize().x) << "wider than the screen";
}

}  // namespace

}  // namespace brivon
