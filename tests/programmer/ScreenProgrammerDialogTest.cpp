/*
 * Tests the dialog's words and its behaviour on a real X display. The first two tests call
 * DialogTransmissionView's static wording functions: status texts, failure sentences from a
 * MisreadRisk and the notice for a slow display. The fixture tests open the dialog over a shown
 * frame, act inside ShowModalAndAct while it is modal, and read the panel's pixels through the
 * light sensor. They check the opening state and resizing, then Stop during the countdown and
 * mid-byte and Start again. After Exit they delete the dialog and wait for the worker thread to
 * leave the process.
 */
#include <chrono>
#include <optional>
#include <utility>

#include "ScreenProgrammerDialogFixture.h"

#include "DialogTransmissionView.h"
#include "Signal.h"

namespace brivon {

namespace {

// The dialog's words for every status the worker reports.
TEST(DialogTransmissionViewTest, WordsEveryStatus) {
    using Kind = TransmissionStatus::Kind;
    // The count follows the dots with no space, and two digits are shown whole.
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Countdown, 3}), "Starting in...3");
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Countdown, 1}), "Starting in...1");
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Countdown, 10}), "Starting in...10");
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Programming}), "Programming...");
    // Done and Stopped are added to the Programming text.
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Done}), "Programming...Done");
    EXPECT_EQ(DialogTransmissionView::ShownText({Kind::Stopped}), "Programming...Stopped");
}

// The sentences under the status: why a transmission failed, and what to do
// on a display that refreshes too slowly (nothing where its rate is safe or
// unknown).
TEST(DialogTransmissionViewTest, WordsTheFailureAndTheSlowDisplay) {
    MisreadRisk risk;
    risk.byteIndex = 11;
    risk.byteCount = 38;
    risk.nominalMs = 50;
    // 91.4 - 50 = 41.4 ms late, worded as 41 ms; byteIndex 11 counts from zero and is worded as
    // byte 12.
    risk.measuredMs = 91.4;
    EXPECT_EQ(DialogTransmissionView::FailureSentence(risk),
              "The screen was held up for 41 ms at byte 12 of 38, so the device cannot have read this program. "
              "Close busy programs and press Start to send it again.");

    // Where the screen did not show the panel, the reason instead.
    const std::pair<HidingCause, const char*> hidings[] = {
        {HidingCause::ScreenDark,
         "The screen went dark at byte 12 of 38, so the device cannot have read this program. Keep the screen on "
         "while it sends (a screen saver or power setting turned it off) and press Start to send it again."},
        {HidingCause::WindowHidden,
         "The window was minimised or hidden at byte 12 of 38, so the device cannot have read this program. Keep it "
         "open on the screen and press Start to send it again."},
        {HidingCause::Covered,
         "Another window covered the panel at byte 12 of 38, so the device cannot have read this program. Keep other "
         "windows and messages off the panel and press Start to send it again."},
        {HidingCause::OffScreen,
         "The panel went partly off the screen at byte 12 of 38, so the device cannot have read this program. Move "
         "the window wholly onto the screen and press Start to send it again."},
        {HidingCause::NotShown,
         "The screen did not show the panel at byte 12 of 38, so the device cannot have read this program. Keep the "
         "panel in view and press Start to send it again."},
    };
    // Only the cause is set, with no timings, and each sentence names that cause instead of a
    // delay.
    for (const auto& [cause, sentence] : hidings) {
        MisreadRisk hidden;
        hidden.byteIndex = 11;
        hidden.byteCount = 38;
        hidden.hidden = cause;
        EXPECT_EQ(DialogTransmissionView::FailureSentence(hidden), sentence);
    }

    // A 41.67 ms period is worded as 24 refreshes a second.
    EXPECT_EQ(DialogTransmissionView::DisplayNotice(1000.0 / 24),
              "This display refreshes only 24 times a second, too slowly for the device to read every bit: "
              "set it to 60 Hz (30 Hz at least) before you press Start.");
    // 60, 29.97 and 144 Hz get no notice, so the cutoff lies between 24 and 29.97 Hz; an unknown
    // rate and a zero period get none either.
    for (const std::optional<double> periodMs :
         {std::optional<double>(1000.0 / 60), std::optional<double>(1000 / 29.97), std::optional<double>(1000.0 / 144),
          std::optional<double>(), std::optional<double>(0)})
        EXPECT_EQ(DialogTransmissionView::DisplayNotice(periodMs), "") << periodMs.value_or(-1);
}

TEST_F(ScreenProgrammerDialogTest, OpensReadyWithThePanelDarkOnTheLeft) {
    Open(kTenBytes);
    const int result = ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        EXPECT_EQ(dialog->GetTitle(), "Brivon - Screen Programmer");
        EXPECT_EQ(dialog->GetName(), "dialog");
        EXPECT_EQ(dialog->GetParent(), frame);
        EXPECT_EQ(Status()->GetLabel(), "Ready to program");
        EXPECT_EQ(Status()->GetFont().GetPointSize(), 14);
        EXPECT_EQ(Status()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        ASSERT_NE(StartStop(), nullptr);
        EXPECT_EQ(StartStop()->GetLabel(), "Start");
        ASSERT_NE(Exit(), nullptr);
        EXPECT_EQ(Exit()->GetLabel(), "Exit");
        EXPECT_EQ(Gauge()->GetValue(), 0);
        EXPECT_EQ(Gauge()->GetRange(), 100);
        EXPECT_FALSE(Panel()->IsSwapped());
        EXPECT_GT(Panel()->GetClientSize().y, 50) << "the panel takes the height that is left";
        ExpectFirstLayout();
        // The worker thread already runs while the dialog only shows Ready.
        EXPECT_TRUE(WorkerThreadAlive());

        // The panel follows the dialog's size and keeps its halves split at
        // the middle; the dialog does not go below 300 x 200.
        const wxSize panelBefore = Panel()->GetSize();
        dialog->SetSize(dialog->GetSize() + wxSize(151, 120));
        // The panel grows by exactly what the dialog grows, so it takes all the extra space.
        EXPECT_TRUE(PumpUntil([&] { return Panel()->GetSize() == panelBefore + wxSize(151, 120); }));
        // The resized panel reaches the X server only after a repaint; reading pixels sooner could
        // see the old layout.
        EXPECT_TRUE(PumpUntil([&] { return FirstLayoutOnScreen(); })) << "the resized panel never reached the screen";
        ExpectFirstLayout();
        const wxSize enlarged = dialog->GetSize();
        dialog->SetSize(100, 100);
        // 100 x 100 is below the minimum, so the dialog's size must change but stays at least 300
        // x 200.
        EXPECT_TRUE(PumpUntil([&] { return dialog->GetSize() != enlarged; })) << "the dialog kept its size";
        EXPECT_GE(dialog->GetSize().x, 300);
        EXPECT_GE(dialog->GetSize().y, 200);

        Click(Exit());
    });
    EXPECT_EQ(result, wxID_OK);
    Destroy();
    // Deleting the dialog joins the worker; the thread list is polled for up to a second.
    EXPECT_TRUE(WorkerThreadGone());
}

TEST_F(ScreenProgrammerDialogTest, StopsAndStartsAgainFromTheFirstByte) {
    Open(kTenBytes);
    ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        // Stop in the countdown: the panel never flips.
        sensor.Watch(LeftHalf());
        Click(StartStop());
        ASSERT_TRUE(WaitForStatus("Starting in...2"));
        Click(StartStop());
        EXPECT_EQ(Status()->GetLabel(), "Programming...Stopped");
        EXPECT_EQ(StartStop()->GetLabel(), "Start");
        // Had the countdown kept running, its second would have ended within this wait and changed
        // the status.
        PumpForTimeItself(kPastTheCountdownSecond);
        EXPECT_EQ(Status()->GetLabel(), "Programming...Stopped");
        EXPECT_EQ(sensor.Stop().size(), 0u) << "the panel flipped";
        EXPECT_TRUE(LeftHalfDark());

        // Start again: a new countdown; Stop in the middle of a byte. A
        // machine that stalls while the byte goes out can fail it just
        // before the click, which then starts it again: stop that one and
        // try once more.
        constexpr int kTries = 3;
        const auto ended = [&] { return StartStop()->GetLabel() == "Start"; };
        for (int attempt = 1; attempt <= kTries; ++attempt) {
            Click(StartStop());
            EXPECT_TRUE(WaitForStatus("Starting in...3", 500ms));
            // Gauge 5 means bytes are going out; 8 s covers the 3-second countdown.
            ASSERT_TRUE(PumpUntil([&] { return Gauge()->GetValue() >= 5 || ended(); }, 8000ms));
            if (!ended()) {
                Click(StartStop());
                // After a real Stop the status no longer reads 3; if it does, the click restarted
                // a failed transmission, which the next click stops.
                if (Status()->GetLabel() != "Starting in...3") break;
                Click(StartStop());
            }
            // Reached only when no Stop landed, so the third such attempt fails the test.
            ASSERT_LT(attempt, kTries) << "every transmission failed before the Stop";
        }
        const int stoppedAt = Gauge()->GetValue();
        EXPECT_EQ(Status()->GetLabel(), "Programming...Stopped");
        EXPECT_EQ(StartStop()->GetLabel(), "Start");
        // After Stop the panel returns to its unswapped first layout, dark on the left.
        EXPECT_TRUE(PumpUntil([&] { return !Panel()->IsSwapped() && LeftHalfDark(); }, 1000ms))
            << "the panel is back in its first layout";
        PumpForTimeItself(kSeveralBits);
        // A gauge still driven by a transmission would move within several bits.
        EXPECT_EQ(Gauge()->GetValue(), stoppedAt) << "the gauge stays where the Stop left it";
        ExpectFirstLayout();

        // And again: countdown from 3, the gauge from 0.
        Click(StartStop());
        EXPECT_TRUE(WaitForStatus("Starting in...3", 500ms));
        EXPECT_EQ(Gauge()->GetValue(), 0);
        EXPECT_EQ(StartStop()->GetLabel(), "Stop");
        Click(Exit());
    });
}

}  // namespace

}  // namespace brivon
