/*
 * Starts the main window over settings stores that are garbage, wrongly typed, out of range or
 * placed off every display, and checks that each start still shows a reachable window and lets New
 * open a sequence. The fixture owns at most one frame at a time: Start replaces any earlier frame,
 * and DestroyFrame waits until the toolkit has really deleted it. The test captures the default
 * position and size from a first start, then writes each case's store, restarts, and compares the
 * window and the device New preselects.
 */
#include <filesystem>
#include <optional>
#include <string>

#include <wx/display.h>

#include "FrameDialogs.h"
#include "MainFrameProbe.h"

namespace brivon {

namespace {

// A damaged settings store, or one written on a monitor that is gone: the
// program starts, shows its window where it can be reached, and New works.
class SettingsRecoveryTest : public WxTest {
protected:
    void TearDown() override {
        if (frame) DestroyFrame();
    }

    void Start() {
        // Each case writes its store before calling Start, so the old frame must go first and a
        // new one be built for that store.
        if (frame) DestroyFrame();
        frame = new MainFrameProbe;
        frame->Show();
        // Show does not put the window on screen at once, so events are pumped until it is.
        ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    }

    void DestroyFrame() {
        frame->Destroy();
        // Destroy on a top-level window only schedules deletion, so events are pumped until it is
        // gone before the pointer is cleared.
        EXPECT_TRUE(PumpUntilDestroyed(frame)) << "the window outlived Destroy()";
        frame = nullptr;
    }

    MainFrameProbe* frame = nullptr;
};

TEST_F(SettingsRecoveryTest, StartsWithinReachAndNewWorks) {
    Start();
    const wxPoint defaultPosition = frame->GetPosition();
    const wxSize defaultSize = frame->GetSize();
    // Client area of the primary display; the oversized cases expect the window clipped to it.
    const wxRect display = wxDisplay().GetClientArea();

    struct Case {
        const char* name;
        std::string store;
        std::optional<wxPoint> position;  // the default position when empty
        std::optional<wxSize> size;       // the default size when empty
        int preselected;                  // model index in New's dialog
    };
    // clang-format off
    const Case cases[] = {
        {"garbage", "\x7f\x45\x4c\x46\x02\x01\x01\n]]][[[\n==\n\xff\xfe\n", {}, {}, 0},
        {"wrong types", "[Sequencer]\nWidth=1e3\nHeight=\"480\"\nPosX=0x10\nPosY=[]\nDeviceID=true\n", {}, {}, 0},
        {"device -5", "[Sequencer]\nDeviceID=-5\n", {}, {}, 0},
        {"device 99", "[Sequencer]\nDeviceID=99\n", {}, {}, 0},
        {"device beyond 32 bits", "[Sequencer]\nDeviceID=99999999999\n", {}, {}, 0},
        {"wholly off every display",
         "[Sequencer]\nWidth=640\nHeight=480\nPosX=20000\nPosY=20000\nDeviceID=1\n", {}, wxSize(640, 480), 1},
        {"wholly off to the top left",
         "[Sequencer]\nWidth=640\nHeight=480\nPosX=-5000\nPosY=-5000\nDeviceID=1\n", {}, wxSize(640, 480), 1},
        {"larger than the display", "[Sequencer]\nWidth=100000\nHeight=100000\nPosX=0\nPosY=0\nDeviceID=1\n",
         wxPoint(0, 0), display.GetSize(), 1},
        {"larger than the display, on a monitor since removed",
         "[Sequencer]\nWidth=5000\nHeight=700\nPosX=20000\nPosY=0\nDeviceID=1\n", {},
         wxSize(display.width, 700), 1},
        {"partly off the display",
         "[Sequencer]\nWidth=640\nHeight=480\nPosX=-100\nPosY=-50\nDeviceID=1\n", wxPoint(-100, -50),
         wxSize(640, 480), 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStore(c.store);
        Start();
        // An empty position means the saved one was refused: at 20000,20000 the window returns to
        // the default position but keeps 640 x 480.
        EXPECT_EQ(frame->GetPosition(), c.position.value_or(defaultPosition));
        EXPECT_EQ(frame->GetSize(), c.size.value_or(defaultSize));
        // The expected preselection doubles as the device checked afterwards: DeviceID=1 gives
        // index 1, while -5, 99 or a value beyond 32 bits gives 0.
        wxTEST_DIALOG(frame->ChooseMenuItem(frame->newItem),
                      wxExpectModal<SequencerNewDialog>(c.preselected, "1 min").WithInitialDevice(c.preselected));
        EXPECT_TRUE(frame->IsSequenceOpen());
        EXPECT_EQ(frame->GetDeviceIndex(), c.preselected);
    }
}

}  // namespace

}  // namespace brivon
