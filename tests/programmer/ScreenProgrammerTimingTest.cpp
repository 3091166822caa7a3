// The programming dialog's tests that judge wall-clock time: what the
// device reads off the screen, and how fast the dialog closes. Each runs
// beside a stall probe, is repeated when the machine stalled, and runs
// alone.

#include <chrono>
#include <cmath>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "DesktopDisturbance.h"
#include "FlipIntervals.h"
#include "NamedCase.h"
#include "ScreenProgrammerDialogFixture.h"
#include "StallProbe.h"

#include "Program.h"
#include "Sequence.h"
#include "Signal.h"
#include "WorkedExample.h"

namespace brivon {

namespace {

// The tests over whether the dialog may pace its flips by the display's
// frames, named after what paces them.
std::string PacingName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "DisplayFrames" : "Deadlines";
}

class SendTest : public ScreenProgrammerDialogTest, public ::testing::WithParamInterface<bool> {
protected:
    // One transmission as the dialog showed it and the sensor saw it.
    struct Sent {
        std::vector<wxString> statuses;
        std::vector<LightSensor::Change> seen;
        std::vector<FlipTiming> flips;
        double clickedMs = 0;  // on the sensor's time
        wxString finalLabel;
        int finalGauge = 0;
        int gaugeRange = 0;
        bool panelAtRest = false;  // its first layout, on the screen
    };

    // Sends program with Start and watches it to its end (Done, or Failed
    // where the screen was held up); leaves the dialog closed and destroyed.
    Sent Send(const Program& program, bool framePacing) {
        Open(program);
        dialog->AllowFramePacing(framePacing);
        Sent sent;
        Clock::time_point clicked;
        ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
            sensor.Watch(LeftHalf());
            clicked = Clock::now();
            Click(StartStop());
            EXPECT_EQ(StartStop()->GetLabel(), "Stop");
            // The countdown's first status comes with the next display frame.
            EXPECT_TRUE(PumpUntil(
                [&] {
                    const wxString shown = Status()->GetLabel();
                    if (shown != "Ready to program" && (sent.statuses.empty() || sent.statuses.back() != shown))
                        sent.statuses.push_back(shown);
                    return !sent.statuses.empty() && (sent.statuses.back() == "Programming...Done" ||
                                                      sent.statuses.back() == "Programming...Failed");
                },
                60s));
            sent.panelAtRest = PumpUntil([&] { return !Panel()->IsSwapped() && FirstLayoutOnScreen(); }, 1000ms);
            sent.seen = sensor.Stop();
            sent.finalLabel = StartStop()->GetLabel();
            sent.finalGauge = Gauge()->GetValue();
            sent.gaugeRange = Gauge()->GetRange();
            Click(Exit());
        });
        EXPECT_EQ(dialog->FramePaced(), framePacing);
        sent.flips = dialog->SentFlips();
        sent.clickedMs = std::chrono::duration<double, std::milli>(clicked - sensor.WatchStart()).count();
        Destroy();
        return sent;
    }
};

// Within this, a flip is still read as sent: far below the quarter of the
// threshold distance (25 ms) that would turn a bit over.
constexpr double kSendToleranceMs = 10;

// The whole road as the device sees it: a sequence compiled, sent through
// the dialog, read off the screen pixel by pixel and decoded; paced by the
// display's frames (the frame clock on this X server ticks at 60 Hz) and by
// the steady clock's deadlines. A run the machine held up is repeated.
TEST_P(SendTest, SendsACompiledSequenceToTheDeviceByteForByte) {
    const bool framePacing = GetParam();
    const Program program = CompileProgram(WorkedExample(true));
    ASSERT_EQ(program.size(), 18u);

    const std::vector<std::uint32_t> nominal = FlipInstants(BuildSignal(program));
    const auto run = MeasureUndisturbed<Sent>(kSendToleranceMs, "the transmission", [&](std::string& disturbed) {
        Sent sent = Send(program, framePacing);
        // The sensor is a process of the same machine: held up itself, it
        // sees a flip late that went out on time.
        for (const LightSensor::Change& change : sent.seen)
            if (change.uncertaintyMs > kSendToleranceMs / 2)
                disturbed = "the light sensor was held up " + std::to_string(std::lround(2 * change.uncertaintyMs)) +
                            " ms during the transmission";
        // The X server or the GUI thread alone can be held up (by the busy
        // processes beside them) while the probe runs: the screen shows it
        // in a few intervals.
        const std::vector<double> off = IntervalsOffBy(kSendToleranceMs, ChangeInstants(sent.seen), nominal);
        if (disturbed.empty() && HeldUpNowAndThen(off))
            disturbed = "the screen was held up " + std::to_string(std::lround(off.front())) + " ms";
        // Or the GUI thread was held up while it noted when a flip was
        // drawn (a frame's paint and its confirmation) although the flip
        // reached the screen on time: the dialog's own times show it.
        std::vector<double> noted;
        for (const FlipTiming& flip : sent.flips) noted.push_back(flip.At(flip.Best()));
        const std::vector<double> offNoted = IntervalsOffBy(kSendToleranceMs, noted, nominal);
        if (disturbed.empty() && HeldUpNowAndThen(offNoted))
            disturbed = "the dialog was held up " + std::to_string(std::lround(offNoted.front())) + " ms noting a flip";
        return sent;
    });
    if (!run.value) GTEST_SKIP() << run.skipReason;
    const Sent& sent = *run.value;

    // Nothing held the screen up: the dialog must say Done, and the device
    // must get every byte.
    EXPECT_EQ(sent.statuses, (std::vector<wxString>{"Starting in...3", "Starting in...2", "Starting in...1",
                                                    "Programming...", "Programming...Done"}));
    EXPECT_EQ(sent.finalLabel, "Start");
    EXPECT_EQ(sent.gaugeRange, static_cast<int>(10 * program.size()));
    EXPECT_EQ(sent.finalGauge, sent.gaugeRange);
    EXPECT_TRUE(sent.panelAtRest);
    ASSERT_EQ(sent.seen.size(), 10 * program.size());
    // On this X server without a compositor: every flip confirmed by a
    // round trip after its drawing, none presented.
    ASSERT_EQ(sent.flips.size(), sent.seen.size());
    for (const FlipTiming& flip : sent.flips) {
        EXPECT_EQ(flip.Best(), FlipTimeSource::Confirmed);
        EXPECT_GE(*flip.confirmedMs, flip.drawnMs);
    }
    EXPECT_GE(sent.seen.front().atMs - sent.clickedMs, 3000.0) << "the first flip comes after the countdown";
    const auto received = DecodeFlips(ChangeInstants(sent.seen));
    ASSERT_TRUE(received.ok) << received.failure.reason;
    EXPECT_EQ(received.value, program);
    const DecodeResult stored = DecodeProgram(received.value);
    EXPECT_TRUE(stored.ok) << stored.failure.Message();
    EXPECT_EQ(stored.value.steps.size(), 3u);

    if (!framePacing) return;
    // Every flip went out a whole number of frames after the previous one,
    // never fewer than its interval stands for (3 and 6 at 60 Hz), and the
    // sensor saw it so: a repaint's own delay is far below half a frame.
    // The GUI thread may still now and then miss a frame by less than the
    // stalls the probe notices, which delays one flip by a frame; nearly
    // all go out exactly.
    const std::vector<FlipTiming>& flips = sent.flips;
    ASSERT_EQ(flips.size(), sent.seen.size());
    std::size_t exact = 0;
    for (std::size_t i = 1; i < flips.size(); ++i) {
        const double period = flips[i].framePeriodMs;
        const int frames = FramesForInterval(flips[i].nominalMs - flips[i - 1].nominalMs, period, true);
        const double sentFrames = (flips[i].frameTimeMs - flips[i - 1].frameTimeMs) / period;
        EXPECT_NEAR(sentFrames, std::round(sentFrames), 0.01) << "flip " << i << ": not on the frame grid";
        EXPECT_GE(std::lround(sentFrames), frames) << "flip " << i << ": went out early";
        const long seenFrames = std::lround((sent.seen[i].atMs - sent.seen[i - 1].atMs) / period);
        if (std::lround(sentFrames) == frames && seenFrames == frames) ++exact;
    }
    EXPECT_GE(exact, (flips.size() - 1) * 95 / 100) << "intervals sent and seen exactly their frames";
}

INSTANTIATE_TEST_SUITE_P(PacedBy, SendTest, ::testing::Values(true, false), PacingName);

class HeldUpTest : public SendTest {};

// The GUI thread held up in the middle of a byte, as a stalling machine
// holds it: the flip after the hold-up is late, the transmission stops at
// once with the reason, the panel goes back to its resting layout, and
// Start sends again from the first byte. Paced by frames and by deadlines.
TEST_P(HeldUpTest, AMisreadIntervalEndsInFailedWithTheReasonAndStartSendsAgain) {
    const bool framePacing = GetParam();
    // Longer than any interval, so that a flip falls due while it lasts.
    constexpr auto kHoldUp = 150ms;
    struct Seen {
        bool failed = false;
        wxString label;
        bool stoppedEarly = false;
        wxString sentence;
        bool panelReset = false;
        bool gaugeKept = false;
        bool restarted = false;
        bool reasonGone = false;
    };
    // A stall of the machine before the test's own hold-up ends the
    // transmission early, at another byte.
    const auto run = MeasureUndisturbed<Seen>(kSendToleranceMs, "the transmission", [&](std::string& disturbed) {
        Seen seen;
        Open(kTenBytes);
        dialog->AllowFramePacing(framePacing);
        ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
            Click(StartStop());
            // Into the fourth byte (0x00: every bit a 0), then a hold-up: a
            // 0 bit held up is read as a 1. (A 1 held up stays a 1, and the
            // program rightly finds nothing lost.)
            const auto ended = [&] { return StartStop()->GetLabel() == "Start"; };
            if (!PumpUntil([&] { return Gauge()->GetValue() >= 33 || ended(); }, 10s) || ended() ||
                Gauge()->GetValue() > 38) {
                disturbed = "the transmission ended before the hold-up";
                Click(Exit());
                return;
            }
            std::this_thread::sleep_for(kHoldUp);
            seen.failed = WaitForStatus("Programming...Failed", 2000ms);
            const int stoppedAt = Gauge()->GetValue();
            seen.stoppedEarly = stoppedAt < Gauge()->GetRange();
            seen.label = StartStop()->GetLabel();
            const wxStaticText* notice = dynamic_cast<wxStaticText*>(Status()->GetNextSibling());
            if (notice && notice->IsShown()) seen.sentence = notice->GetLabel();
            seen.sentence.Replace("\n", " ");  // wrapped to the dialog's width
            seen.panelReset = PumpUntil([&] { return !Panel()->IsSwapped() && LeftHalfDark(); }, 1000ms);
            PumpForTimeItself(kSeveralBits);
            seen.gaugeKept = Gauge()->GetValue() == stoppedAt && Status()->GetLabel() == "Programming...Failed";

            Click(StartStop());
            seen.restarted = WaitForStatus("Starting in...3", 500ms) && Gauge()->GetValue() == 0;
            seen.reasonGone = notice && !notice->IsShown();
            Click(Exit());
        });
        Destroy();
        return seen;
    });
    if (!run.value) GTEST_SKIP() << run.skipReason;
    const Seen& seen = *run.value;
    EXPECT_TRUE(seen.failed);
    EXPECT_TRUE(seen.stoppedEarly) << "sending stopped early";
    EXPECT_EQ(seen.label, "Start");
    EXPECT_TRUE(seen.sentence.StartsWith("The screen was held up for ")) << seen.sentence;
    EXPECT_TRUE(
        seen.sentence.EndsWith(" ms at byte 4 of 10, so the device cannot have read this program. "
                               "Close busy programs and press Start to send it again."))
        << seen.sentence;
    EXPECT_TRUE(seen.panelReset) << "the panel is back in its resting layout";
    EXPECT_TRUE(seen.gaugeKept) << "the gauge and the status stay where sending stopped";
    EXPECT_TRUE(seen.restarted) << "Start counts down again from 3 with an empty gauge";
    EXPECT_TRUE(seen.reasonGone) << "the reason goes with a new Start";
}

INSTANTIATE_TEST_SUITE_P(PacedBy, HeldUpTest, ::testing::Values(true, false), PacingName);

// What another program does to the dialog while it sends, for a moment.
enum class Hiding { ScreenSaver, Unmap, Popup, PopupBesideThePanel, PartlyOffScreen };

struct HidingCase : NamedCase {
    Hiding hiding;
    // The sentence under "Programming...Failed" up to the byte and from
    // its count on; none where the transmission must still end Done.
    const char* sentenceStart;
    const char* sentenceEnd;
};

class HiddenPanelTest : public ScreenProgrammerDialogTest, public ::testing::WithParamInterface<HidingCase> {};

// Another program hides the panel in the third byte for 0.3 s, as a
// notification popup or a screen saver does: the transmission stops at once
// and says why and at which byte; a window over the dialog that leaves the
// panel free changes nothing.
TEST_P(HiddenPanelTest, AHiddenPanelEndsInFailedWithItsReason) {
    const HidingCase& hidingCase = GetParam();
    constexpr auto kHidden = 300ms;
    DesktopDisturbance other;
    ASSERT_TRUE(other.Connected());
    struct Seen {
        wxString status;
        wxString sentence;
        int byteAtHiding = 0;  // from 1
        bool hidden = true;    // the X server did what was asked
    };
    // A stall of the machine fails the transmission by itself, with its
    // own sentence, which the attempt sees; only one long enough to outlast
    // the waits below disturbs it otherwise.
    constexpr double kToleranceMs = 1000;
    const auto run = MeasureUndisturbed<Seen>(kToleranceMs, "the transmission", [&](std::string& disturbed) {
        Seen seen;
        Open(kTenBytes);
        ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
            const unsigned long window = other.WindowTitled("Brivon - Screen Programmer");
            ASSERT_NE(window, 0u);
            const wxPoint home = dialog->GetScreenPosition();
            Click(StartStop());
            const auto ended = [&] { return StartStop()->GetLabel() == "Start"; };
            if (!PumpUntil([&] { return Gauge()->GetValue() >= 23 || ended(); }, 10s) || ended()) {
                disturbed = "the transmission ended before the panel was hidden";
                Click(Exit());
                return;
            }
            seen.byteAtHiding = Gauge()->GetValue() / 10 + 1;
            const wxRect panel = Panel()->GetScreenRect();
            switch (hidingCase.hiding) {
                case Hiding::ScreenSaver:
                    other.ForceScreenSaver(true);
                    seen.hidden = other.ScreenSaverIsOn();
                    break;
                case Hiding::Unmap: other.Unmap(window); break;
                case Hiding::Popup:
                    other.ShowPopup(wxRect(panel.GetRight() - 150, panel.GetBottom() - 60, 300, 80));
                    break;
                case Hiding::PopupBesideThePanel: other.ShowPopup(Status()->GetScreenRect()); break;
                case Hiding::PartlyOffScreen:
                    other.Move(window, wxPoint(wxGetDisplaySize().x - dialog->GetSize().x / 3, home.y));
                    break;
            }
            PumpForTimeItself(kHidden);
            switch (hidingCase.hiding) {
                case Hiding::ScreenSaver: other.ForceScreenSaver(false); break;
                case Hiding::Unmap: other.Map(window); break;
                case Hiding::Popup:
                case Hiding::PopupBesideThePanel: other.HidePopup(); break;
                case Hiding::PartlyOffScreen: other.Move(window, home); break;
            }
            PumpUntil(
                [&] {
                    const wxString status = Status()->GetLabel();
                    return status == "Programming...Done" || status == "Programming...Failed";
                },
                15s);
            seen.status = Status()->GetLabel();
            const wxStaticText* notice = dynamic_cast<wxStaticText*>(Status()->GetNextSibling());
            if (notice && notice->IsShown()) seen.sentence = notice->GetLabel();
            seen.sentence.Replace("\n", " ");  // wrapped to the dialog's width
            // A machine that stalls fails the transmission by itself.
            if (seen.sentence.StartsWith("The screen was held up"))
                disturbed = "the screen was held up while the panel was hidden";
            EXPECT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen() && dialog->GetScreenPosition() == home; }))
                << "the dialog is back";
            Click(Exit());
        });
        Destroy();
        return seen;
    });
    if (!run.value) GTEST_SKIP() << run.skipReason;
    const Seen& seen = *run.value;
    // A server that keeps its screen saver off (suspended by a program
    // that keeps the screen awake) darkens nothing.
    if (!hidingCase.sentenceStart || !seen.hidden) {
        EXPECT_EQ(seen.status, "Programming...Done");
        EXPECT_EQ(seen.sentence, "");
        return;
    }
    EXPECT_EQ(seen.status, "Programming...Failed");
    const std::regex sentence(std::string(hidingCase.sentenceStart) + " ([0-9]+)" + hidingCase.sentenceEnd);
    std::smatch match;
    const std::string shown = seen.sentence.utf8_string();
    ASSERT_TRUE(std::regex_match(shown, match, sentence)) << shown;
    // The byte going out when the panel was hidden, or the next one, which
    // may have begun before the toolkit reported it.
    const int byte = std::stoi(match[1]);
    EXPECT_GE(byte, seen.byteAtHiding);
    EXPECT_LE(byte, seen.byteAtHiding + 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    By, HiddenPanelTest,
    ::testing::Values(
        HidingCase{"ScreenSaver", Hiding::ScreenSaver, "The screen went dark at byte",
                   " of 10, so the device cannot have read this program\\. Keep the screen on while it sends "
                   "\\(a screen saver or power setting turned it off\\) and press Start to send it again\\."},
        HidingCase{"Unmap", Hiding::Unmap, "The window was minimised or hidden at byte",
                   " of 10, so the device cannot have read this program\\. "
                   "Keep it open on the screen and press Start to send it again\\."},
        HidingCase{"Popup", Hiding::Popup, "Another window covered the panel at byte",
                   " of 10, so the device cannot have read this program\\. "
                   "Keep other windows and messages off the panel and press Start to send it again\\."},
        HidingCase{"PopupBesideThePanel", Hiding::PopupBesideThePanel, nullptr, nullptr},
        HidingCase{"PartlyOffScreen", Hiding::PartlyOffScreen, "The panel went partly off the screen at byte",
                   " of 10, so the device cannot have read this program\\. "
                   "Move the window wholly onto the screen and press Start to send it again\\."}),
    CaseName());
// clang-format on

struct CloseCase : NamedCase {
    int stage;  // 0 ready, 1 counting down, 2 sending a byte
    bool closeBox;
};

class ScreenProgrammerCloseTest : public ScreenProgrammerDialogTest, public ::testing::WithParamInterface<CloseCase> {};

// Closing ends the worker (the destruction waits for it) well before the
// second a countdown step lasts, and leaves the main window as it was.
TEST_P(ScreenProgrammerCloseTest, ClosesPromptlyAndEndsTheWorker) {
    const CloseCase& close = GetParam();
    // Well under a second on a quiet machine; loose here, the machine is
    // shared. Only a stall of a good part of it can make a sound close late.
    constexpr auto kCloseLimit = 3000ms;
    constexpr double kToleranceMs = 1000;
    const auto run =
        MeasureUndisturbed<std::chrono::milliseconds>(kToleranceMs, "the close", [&](std::string& disturbed) {
            Open(kTenBytes);
            Clock::time_point closing;
            const int result = ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
                if (close.stage == 1) {
                    Click(StartStop());
                    ASSERT_TRUE(WaitForStatus("Starting in...2"));
                }
                if (close.stage == 2) {
                    Click(StartStop());
                    ASSERT_TRUE(PumpUntil(
                        [&] { return Gauge()->GetValue() >= 5 || StartStop()->GetLabel() == "Start"; }, 8000ms));
                    // Failed by a stall before the byte: not the moment this case closes in.
                    if (StartStop()->GetLabel() == "Start") disturbed = "the transmission failed before the byte";
                }
                closing = Clock::now();
                if (close.closeBox)
                    PressCloseBox(dialog);
                else
                    Click(Exit());
            });
            EXPECT_EQ(result, wxID_OK);
            Destroy();
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closing);
        });
    if (!run.value) GTEST_SKIP() << run.skipReason;
    EXPECT_LT(*run.value, kCloseLimit);
    RecordProperty("close_ms", static_cast<int>(run.value->count()));
    EXPECT_TRUE(WorkerThreadGone());
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Brivon - Sequencer");
}

INSTANTIATE_TEST_SUITE_P(Stage, ScreenProgrammerCloseTest,
                         ::testing::Values(CloseCase{"ReadyByExit", 0, false}, CloseCase{"ReadyByCloseBox", 0, true},
                                           CloseCase{"CountdownByExit", 1, false},
                                           CloseCase{"CountdownByCloseBox", 1, true}, CloseCase{"ByteByExit", 2, false},
                                           CloseCase{"ByteByCloseBox", 2, true}),
                         CaseName());

// Round after round in one process, as a user who opens the dialog again
// and again and closes it at any moment of the countdown or the bytes, paced
// or not: Stop stops at once, and every close (Exit, the close box, Escape,
// Stop then Exit up to 0.4 s later) ends the dialog and its worker within a
// second, whatever the rounds before left behind.
TEST_F(ScreenProgrammerDialogTest, StopStopsAndEveryCloseEndsTheDialogPromptlyRoundAfterRound) {
    constexpr int kRounds = 24;
    constexpr auto kCloseLimit = 1000ms;
    // A stall this long could make a sound close late.
    constexpr double kToleranceMs = 500;
    enum class Close { Exit, CloseBox, Escape, StopThenExit };
    const char* const closeNames[] = {"Exit", "close box", "Escape", "Stop then Exit"};
    std::mt19937 random(20261213);
    int disturbed = 0;
    int endedBeforeStop = 0;
    for (int round = 0; round < kRounds; ++round) {
        const bool paced = random() % 2 == 0;
        const auto close = static_cast<Close>(random() % 4);
        // Into the countdown (3 s) or the bytes.
        const auto wait = std::chrono::milliseconds(200 + random() % 5800);
        // Exit in quick succession after Stop, down to the same moment.
        const auto stopToExit = std::chrono::milliseconds(random() % 400);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + closeNames[static_cast<int>(close)] + " after " +
                     std::to_string(wait.count()) + " ms (Exit " + std::to_string(stopToExit.count()) +
                     " ms after Stop), " + (paced ? "paced" : "by deadlines"));
        const StallProbe probe;
        Open(kTenBytes);
        dialog->AllowFramePacing(paced);
        bool stopped = true;
        Clock::time_point closing;
        const int result = ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
            Click(StartStop());
            PumpForTimeItself(wait);
            if (close == Close::StopThenExit) {
                Click(StartStop());
                // A transmission that ended by itself (Failed on a stalling
                // machine) just before the click is started again by it.
                const wxString status = Status()->GetLabel();
                const bool startedAgain =
                    StartStop()->GetLabel() == "Stop" &&
                    (status == "Programming...Failed" || status == "Programming...Done" || status == "Starting in...3");
                if (startedAgain)
                    ++endedBeforeStop;
                else
                    stopped = status == "Programming...Stopped" && StartStop()->GetLabel() == "Start";
                PumpForTimeItself(stopToExit);
            }
            closing = Clock::now();
            switch (close) {
                case Close::Exit:
                case Close::StopThenExit: Click(Exit()); break;
                case Close::CloseBox: PressCloseBox(dialog); break;
                case Close::Escape: PressKey(WXK_ESCAPE); break;
            }
        });
        Destroy();
        const auto took = Clock::now() - closing;
        if (took > kCloseLimit && probe.WorstMs() > kToleranceMs) {
            ++disturbed;
            continue;
        }
        EXPECT_NE(result, kLeftOpen);
        EXPECT_TRUE(stopped) << "Stop did not stop";
        EXPECT_LT(took, kCloseLimit);
        EXPECT_TRUE(WorkerThreadGone());
    }
    std::printf("%d of %d rounds disturbed by a stall of the machine; %d transmissions ended just before Stop\n",
                disturbed, kRounds, endedBeforeStop);
}

}  // namespace

}  // namespace brivon
