// The record of when each flip reached the screen, fed as the GUI queue
// feeds it: no display, the display's answers told by the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>

#include "FlipRecorder.h"

namespace brivon {
namespace {

constexpr double kPeriod = 1000.0 / 60;

DisplayFrame Frame(std::int64_t counter) { return {counter * kPeriod, kPeriod, counter}; }

// A compositor that shows each frame 5 ms after it began and reports it
// once a later frame has begun; frames in notShown it reports as not shown,
// and one that reports no times reports every frame so.
struct Compositor {
    std::set<std::int64_t> notShown;
    bool reportsPresentations = true;
    std::int64_t lastCounter = -1;

    FrameClock::Presentation PresentationOf(std::int64_t counter) const {
        if (counter >= lastCounter) return {};
        if (!reportsPresentations || notShown.count(counter)) return {true, std::nullopt};
        return {true, counter * kPeriod + 5};
    }
};

class FlipRecorderTest : public ::testing::Test {
protected:
    int syncs = 0;
    FlipRecorder recorder{[this] {
        ++syncs;
        return true;
    }};
    Compositor compositor;
    int verdictChanges = 0;

    void SetUp() override {
        recorder.OnVerdictChanged([this] { ++verdictChanges; });
    }

    // A frame begins with the change that ran in it, is drawn and handed to
    // the display server.
    bool RunInFrame(std::int64_t counter, const FramePacer::Change& when) {
        recorder.NoteChange(when, Frame(counter));
        const bool awaited = Present(counter);
        recorder.NotePainted(counter);
        return awaited;
    }
    bool Present(std::int64_t counter) {
        compositor.lastCounter = counter;
        return recorder.NotePresentations(Frame(counter),
                                          [this](std::int64_t frame) { return compositor.PresentationOf(frame); });
    }
};

// A flip drawn in a frame: the frame's time, the drawing confirmed by the
// display server, then settled once the compositor reports when it showed
// the frame.
TEST_F(FlipRecorderTest, AFlipInAFrameSettlesWithItsPresentation) {
    recorder.ExpectTransmission(1);
    RunInFrame(10, {0, false, true});
    EXPECT_TRUE(RunInFrame(13, {50, true, false})) << "the flip's presentation is awaited";
    ASSERT_EQ(recorder.Flips().size(), 1u);
    const FlipTiming& flip = recorder.Flips()[0];
    EXPECT_EQ(flip.frameCounter, 13);
    EXPECT_DOUBLE_EQ(flip.frameTimeMs, 13 * kPeriod);
    EXPECT_TRUE(flip.confirmedMs.has_value());
    EXPECT_EQ(recorder.Verdict().Settled(), 0u);

    EXPECT_FALSE(Present(14));
    EXPECT_DOUBLE_EQ(*recorder.Flips()[0].presentedMs, 13 * kPeriod + 5);
    EXPECT_EQ(recorder.Verdict().Settled(), 1u);
    EXPECT_EQ(verdictChanges, 1);
}

// A flip drawn at once is on the screen when it is noted: nothing more will
// be known of it.
TEST_F(FlipRecorderTest, AFlipDrawnAtOnceSettlesAtOnce) {
    recorder.ExpectTransmission(1);
    recorder.NoteChange({0, false, true}, std::nullopt);
    recorder.NoteChange({50, true, false}, std::nullopt);
    ASSERT_EQ(recorder.Flips().size(), 1u);
    EXPECT_EQ(recorder.Flips()[0].frameCounter, -1);
    EXPECT_TRUE(recorder.Flips()[0].confirmedMs.has_value());
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(recorder.Verdict().Settled(), 1u);
}

// The flips of a transmission just stopped still run after the next Start,
// before the new transmission's first change: they are not its flips.
TEST_F(FlipRecorderTest, RecordsFromTheChangeThatStartsTheTransmission) {
    recorder.ExpectTransmission(1);
    recorder.NoteChange({0, false, true}, std::nullopt);
    recorder.NoteChange({50, true, false}, std::nullopt);
    recorder.ExpectTransmission(2);
    recorder.NoteChange({100, true, false}, std::nullopt);
    EXPECT_EQ(recorder.Flips().size(), 1u) << "a late flip of the stopped transmission";
    recorder.NoteChange({0, false, true}, std::nullopt);
    EXPECT_TRUE(recorder.Flips().empty());
    recorder.NoteChange({50, true, false}, std::nullopt);
    EXPECT_EQ(recorder.Flips().size(), 1u);
}

// A compositor that reports when it showed the panel's frames, and then
// reports a frame with a flip as not shown (the window covered): the
// transmission cannot have been read from that flip on. One that reports
// no times at all tells nothing of the kind.
TEST_F(FlipRecorderTest, AFlipsFrameReportedNotShownPutsTheTransmissionAtRisk) {
    for (const bool reportsPresentations : {true, false}) {
        SCOPED_TRACE(reportsPresentations ? "reports presentations" : "reports none");
        compositor = {{16}, reportsPresentations};
        recorder.ExpectTransmission(1);
        RunInFrame(10, {0, false, true});
        RunInFrame(13, {50, true, false});
        RunInFrame(16, {100, true, false});
        RunInFrame(19, {150, true, false});
        for (std::int64_t counter = 20; counter <= 30; ++counter) Present(counter);
        const std::optional<MisreadRisk>& risk = recorder.Verdict().Risk();
        if (!reportsPresentations) {
            EXPECT_FALSE(risk && risk->hidden.has_value());
            continue;
        }
        ASSERT_TRUE(risk.has_value());
        EXPECT_EQ(risk->hidden, HidingCause::NotShown);
        EXPECT_EQ(risk->byteIndex, 0u);
    }
}

// The dialog's window watch finds the panel hidden: a transmission being
// recorded is at risk from the flip going out; before its first flip (the
// countdown) nothing is lost.
TEST_F(FlipRecorderTest, APanelHiddenWhileRecordingPutsTheTransmissionAtRisk) {
    recorder.ExpectTransmission(1);
    recorder.NoteHidden(HidingCause::Covered);
    EXPECT_EQ(verdictChanges, 0) << "in the countdown";
    recorder.NoteChange({0, false, true}, std::nullopt);
    recorder.NoteChange({50, true, false}, std::nullopt);
    const int settled = verdictChanges;
    recorder.NoteHidden(HidingCause::OffScreen);
    EXPECT_EQ(verdictChanges, settled + 1);
    ASSERT_TRUE(recorder.Verdict().AtRisk());
    EXPECT_EQ(recorder.Verdict().Risk()->hidden, HidingCause::OffScreen);
}

}  // namespace
}  // namespace brivon
