#pragma once

// The programming dialog over a shown frame, watched through the X server
// as the device would watch it: the light sensor reads the screen.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "LightSensor.h"
#include "ModalRun.h"
#include "ProcessThreads.h"
#include "WindowChildren.h"
#include "WxTestHarness.h"

#include "Program.h"
#include "ScreenProgrammer.h"
#include "ScreenProgrammerDialog.h"
#include "ScreenProgrammerThread.h"

namespace brivon {

using namespace std::chrono_literals;

using Clock = std::chrono::steady_clock;

// Long enough for a countdown second in progress to end, had the Stop
// left it running.
inline constexpr std::chrono::milliseconds kPastTheCountdownSecond{1500};
// Several bits of a byte long: a gauge or panel left running would move.
inline constexpr std::chrono::milliseconds kSeveralBits{300};

// The shortest program a device takes.
inline const Program kTenBytes{0x56, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x05, 0x06, 0x13};

inline bool WorkerThreadAlive() {
    const std::vector<std::string> names = ThreadNames();
    return std::find(names.begin(), names.end(), ScreenProgrammerThread::kName) != names.end();
}

// The worker has been joined: gone from the process's thread list, which
// the kernel updates a moment after the join returns.
inline bool WorkerThreadGone() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (WorkerThreadAlive())
        if (std::chrono::steady_clock::now() > giveUp) return false;
    return true;
}

class ScreenProgrammerDialogTest : public WxTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(sensor.Connected()) << "no X display";
        frame = new wxFrame(nullptr, wxID_ANY, "Brivon - Sequencer", wxPoint(0, 0), wxSize(900, 700));
        frame->Show();
    }
    void TearDown() override {
        delete dialog;
        frame->Destroy();
    }

    void Open(const Program& program) {
        dialog = new ScreenProgrammerDialog(frame);
        dialog->SetProgram(program);
    }
    // As the caller does once the modal dialog has ended; returns how long
    // the destruction (the wait for the worker) took.
    Clock::duration Destroy() {
        const auto start = Clock::now();
        delete dialog;
        dialog = nullptr;
        return Clock::now() - start;
    }

    wxStaticText* Status() const { return FirstChildOf<wxStaticText>(dialog); }
    wxGauge* Gauge() const { return FirstChildOf<wxGauge>(dialog); }
    ScreenProgrammer* Panel() const { return FirstChildOf<ScreenProgrammer>(dialog); }
    wxButton* StartStop() const { return dynamic_cast<wxButton*>(dialog->FindWindow(0)); }
    wxButton* Exit() const { return dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK)); }

    // A point of the panel, in fractions of its width and height, on screen.
    wxPoint PanelPoint(double x, double y) const {
        const wxSize size = Panel()->GetClientSize();
        return Panel()->GetScreenPosition() + wxPoint(static_cast<int>(size.x * x), static_cast<int>(size.y * y));
    }
    wxPoint LeftHalf() const { return PanelPoint(0.25, 0.5); }
    bool LeftHalfDark() { return LightSensor::IsDark(sensor.Pixel(LeftHalf())); }

    // Whether the screen shows the first layout at the panel's current size
    // (checked in full by ExpectFirstLayout): a repaint has reached it.
    bool FirstLayoutOnScreen() {
        const wxSize size = Panel()->GetClientSize();
        const wxPoint origin = Panel()->GetScreenPosition();
        const auto pixel = [&](int x) { return sensor.Pixel(origin + wxPoint(x, size.y / 2)); };
        const wxColour white(255, 255, 255);
        const wxColour strip = pixel(size.x / 2);
        return LightSensor::IsDark(pixel(size.x / 4)) && LightSensor::IsDark(pixel(size.x / 2 - 4)) &&
               pixel(size.x / 2 + 4) == white && pixel(3 * size.x / 4) == white && !LightSensor::IsDark(strip) &&
               strip != white;
    }

    // Reads the panel's pixels from the X server: dark-light from left to
    // right, split at the middle by the 6-pixel strip of background.
    void ExpectFirstLayout() {
        const wxSize size = Panel()->GetClientSize();
        const wxPoint origin = Panel()->GetScreenPosition();
        const auto pixel = [&](int x) { return sensor.Pixel(origin + wxPoint(x, size.y / 2)); };
        const wxColour white(255, 255, 255);
        EXPECT_TRUE(LightSensor::IsDark(pixel(size.x / 4)));
        EXPECT_TRUE(LightSensor::IsDark(pixel(size.x / 2 - 4))) << "the dark half ends 3 pixels before the middle";
        EXPECT_EQ(pixel(3 * size.x / 4), white);
        EXPECT_EQ(pixel(size.x / 2 + 4), white) << "the light half begins 3 pixels after the middle";
        for (int x = size.x / 2 - 3; x < size.x / 2 + 3; ++x) {
            const wxColour strip = pixel(x);
            EXPECT_TRUE(!LightSensor::IsDark(strip) && strip != white) << "strip at " << x << " of " << size.x;
        }
    }

    // Pumps events until the status reads text; returns whether it did.
    bool WaitForStatus(const wxString& text, std::chrono::milliseconds timeout = 5000ms) {
        return PumpUntil([&] { return Status()->GetLabel() == text; }, timeout);
    }

    wxFrame* frame = nullptr;
    ScreenProgrammerDialog* dialog = nullptr;
    LightSensor sensor;
};

}  // namespace brivon
