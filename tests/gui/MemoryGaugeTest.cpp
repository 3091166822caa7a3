#include <algorithm>
#include <chrono>
#include <filesystem>

#include "EditMessages.h"
#include "ScreenCapture.h"
#include "SequenceFile.h"
#include "TimeFieldTest.h"

namespace brivon {

namespace {

using enum QueryResult;

// The memory gauge as the screen shows it. GTK lays out a changed gauge at
// the display's next frame: a gauge painted in between keeps showing its old
// value until something else repaints it. So the test compares what the
// screen shows with a fresh paint of the gauge's current value.
class MemoryGaugeTest : public TimeFieldTest {
protected:
    // Two frames of the display (16.7 ms each) pass: what the last change
    // queued has reached the screen. A fixed time, as that is the claim: GTK
    // tells of no event when a native gauge's drawing reached the X server,
    // and a stale gauge never changes on the screen to be waited for.
    ScreenArea GaugeOnScreen() {
        PumpForTimeItself(std::chrono::milliseconds(100));
        return Capture(frame->memoryGauge->GetScreenRect());
    }

    void ExpectGaugeShowsTheProgram(const char* afterChange) {
        SCOPED_TRACE(afterChange);
        const auto compiled = static_cast<int>(CompileProgram(frame->CurrentSequence()).size());
        EXPECT_EQ(frame->memoryGauge->GetValue(), std::min(compiled, frame->memoryGauge->GetRange()));
        const ScreenArea shown = GaugeOnScreen();
        ASSERT_FALSE(shown.pixels.empty()) << "cannot read the screen";
        frame->memoryGauge->Refresh();
        const ScreenArea repainted = GaugeOnScreen();
        EXPECT_TRUE(shown.pixels == repainted.pixels) << "the screen shows the gauge of an earlier program";
    }

    // A real click on row at a fraction of the cycle, a little to the side
    // of the last one so that two clicks never make a double click.
    void ClickRow(std::size_t row, double fractionOfCycle) {
        ClickAt(Row(row), PointAt(Row(row), fractionOfCycle, sideStep += 7));
    }

    int sideStep = -20;
};

TEST_F(MemoryGaugeTest, ShowsTheCurrentProgramAfterEveryKindOfChange) {
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::New)), wxExpectModal<SequencerNewDialog>(1, "1 min"));
    ExpectGaugeShowsTheProgram("New");

    for (const double at : {0.5, 0.25, 0.75}) {
        frame->ClickTool(ToolId(MainTool::Add));
        const std::size_t before = Row(0)->Changes().size();
        ClickRow(0, at);
        ASSERT_TRUE(PumpUntil([&] { return Row(0)->Changes().size() == before + 1; }));
        ExpectGaugeShowsTheProgram("a change added by a click");
    }

    ClickRow(0, 0.4);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetSelectedOutput() == Row(0); }));
    TypeAndLeave(frame->startText, "00:00:05");
    ExpectGaugeShowsTheProgram("a typed start time");

    wxTEST_DIALOG(TypeAndLeave(frame->cycleText, "00:00:40"),
                  wxExpectModal<SequencerQueryDialog>(Truncate, kShortenCycleQuery));
    ExpectGaugeShowsTheProgram("a shorter cycle");

    frame->ClickTool(ToolId(MainTool::Repeat));
    ExpectGaugeShowsTheProgram("Repeat");

    Click(frame->outputButtons[2]);
    ASSERT_TRUE(PumpUntil([&] { return Row(2)->InitialState(); }));
    ExpectGaugeShowsTheProgram("ON/OFF");

    ClickRow(0, 0.5);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetSelectedOutput() == Row(0); }));
    frame->ClickTool(ToolId(MainTool::Delete));
    ExpectGaugeShowsTheProgram("Delete");

    const std::filesystem::path file = settingsHome.Root() / "long.bvq";
    std::vector<std::uint32_t> changes;
    for (std::uint32_t s = 1; s <= 40; ++s) changes.push_back(s * 1000);
    const auto saved = SaveSequenceFile(file, MakeSequence(0, 60000, {changes}));
    ASSERT_TRUE(saved.ok) << saved.failure.Message();
    wxTEST_DIALOG(frame->ClickTool(ToolId(MainTool::Open)), ExpectSavePrompt(wxID_NO), ExpectFileDialog::Open(file));
    ExpectGaugeShowsTheProgram("Open of a program too long for the device");
}

}  // namespace

}  // namespace brivon
