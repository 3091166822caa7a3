#include <cstdint>
#include <utility>
#include <vector>

#include "EditMessages.h"
#include "TimeFieldTest.h"

namespace brivon {

namespace {

using enum QueryResult;

class ProgramCommandTest : public TimeFieldTest {
protected:
    // A real click on the Program button, a little off the previous one so
    // that two never merge into a double click.
    void ClickProgram() {
        const wxSize size = frame->programButton->GetSize();
        const EventWatch press(wxEVT_BUTTON, frame->programButton);
        ClickAt(frame->programButton, wxPoint(size.x / 2 - 8 + 16 * (clicks++ % 2), size.y / 2));
        ASSERT_TRUE(PumpUntilHandled(press)) << "the click never reached the button";
    }

    int clicks = 0;
};

// Every program is 4 bytes per step plus 6: 126 bytes is the longest below
// the device's 128.
TEST_F(ProgramCommandTest, ProgramThatFitsOpensTheProgrammerAndALongerOneIsRefused) {
    for (const auto& [changeCount, length] : {std::pair{29u, 126u}, std::pair{30u, 130u}}) {
        SCOPED_TRACE(length);
        std::vector<std::uint32_t> changes;
        for (std::uint32_t s = 1; s <= changeCount; ++s) changes.push_back(s * 1000);
        Open(MakeSequence(0, 60000, {changes}));
        ASSERT_EQ(frame->CompileProgram().size(), length);
        if (length < 128) {
            wxTEST_DIALOG(ClickProgram(), wxExpectModal<ScreenProgrammerDialog>(length));
        } else {
            wxTEST_DIALOG(ClickProgram(), ExpectMessageBox("Brivon - Program error",
                                                           "Unable to program. The program exceeds the maximum "
                                                           "memory of this device.",
                                                           wxOK | wxICON_ERROR)
                                              .WithParent(frame));
        }
        EXPECT_FALSE(frame->IsModified());
        EXPECT_EQ(frame->CompileProgram().size(), length);
    }
}

// The button runs before the check that its focus loss queued: Program
// settles the typed cycle itself, and the queued check asks nothing more.
TEST_F(ProgramCommandTest, ProgramSettlesATypedCycleFirstAndAsksOnce) {
    Open(MakeSequence(0, 10000, {{2000, 4000, 6000, 8000}}));
    ASSERT_EQ(frame->CompileProgram().size(), 26u);
    frame->cycleText->SetFocus();
    ASSERT_TRUE(FocusIn(frame->cycleText));

    // Left for editing: the device gets nothing.
    frame->cycleText->ChangeValue("soon");
    wxTEST_DIALOG(ClickProgram(), wxExpectModal<SequencerQueryDialog>(Edit, kInvalidCycleQuery));
    EXPECT_EQ(frame->cycleText->GetValue(), "soon");

    // Truncated to 5 s, the changes at 6 s and 8 s go: 18 bytes.
    frame->cycleText->SetFocus();
    ASSERT_TRUE(FocusIn(frame->cycleText));
    frame->cycleText->ChangeValue("5 s");
    wxTEST_DIALOG(ClickProgram(), wxExpectModal<SequencerQueryDialog>(Truncate, kShortenCycleQuery),
                  wxExpectModal<ScreenProgrammerDialog>(18));
    EXPECT_EQ(frame->GetCycleTime().ms, 5000u);
    EXPECT_EQ(frame->cycleText->GetValue(), "00:00:05");
    EXPECT_FALSE(frame->FieldCheckPending());
}

}  // namespace

}  // namespace brivon
