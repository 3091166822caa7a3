/*
 * Records each flip of the latest transmission with the times it was drawn, confirmed by the
 * display server and presented by the compositor, and settles flips into the verdict in order once
 * no more will be learned of them. ExpectTransmission arms the record, and the next change that
 * starts a transmission opens it. NoteChange adds each flip. NotePainted times the flips of a
 * paced frame after its paint. NotePresentations, at each later frame, collects presentation
 * times. Settle and NoteHidden are where verdictChanged is called.
 */
#include "FlipRecorder.h"

#include <chrono>
#include <utility>

namespace brivon {

namespace {

// The toolkit remembers the timings of the last 16 frames; a compositor
// reports a presentation within a few.
constexpr std::int64_t kPresentationWaitFrames = 8;

}  // namespace

double SteadyNowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FlipRecorder::FlipRecorder(std::function<bool()> sync) : syncDisplay(std::move(sync)) {}

void FlipRecorder::ExpectTransmission(std::size_t byteCount) {
    expectedBytes = byteCount;
    recording = false;
}

void FlipRecorder::NoteChange(const FramePacer::Change& when, const std::optional<DisplayFrame>& frame) {
    if (when.startsTransmission) {
        verdict.Begin(expectedBytes);
        recording = true;
        presentationsReported = false;
    }
    // After ExpectTransmission, recording stays false until a starting change arrives, so late
    // flips of a stopped transmission are dropped here.
    if (!when.flips || !recording) return;
    FlipTiming flip;
    flip.nominalMs = when.nominalMs;
    if (frame) {
        // Drawn in this frame's paint phase; NotePainted notes when.
        flip.drawnMs = frame->timeMs;
        // The counter is how NotePainted and NotePresentations find this flip again.
        flip.frameTimeMs = frame->timeMs;
        flip.framePeriodMs = frame->periodMs;
        flip.frameCounter = frame->counter;
        verdict.AddFlip(flip);
        return;
    }
    // On the screen already (a frame the clock never announced draws it at
    // once too): nothing more will be known of it.
    flip.drawnMs = SteadyNowMs();
    if (syncDisplay()) flip.confirmedMs = SteadyNowMs();
    verdict.AddFlip(flip);
    // This settles every flip recorded so far, earlier paced ones included, since a flip drawn at
    // once will get no presentation report.
    Settle(verdict.Flips().size());
}

void FlipRecorder::NotePainted(std::int64_t counter) {
    const std::vector<FlipTiming>& flips = verdict.Flips();
    // This acts only when the newest flip belongs to this frame and is not yet confirmed, so a
    // second paint of the same frame leaves the first times alone.
    if (flips.empty() || flips.back().frameCounter != counter || flips.back().confirmedMs) return;
    const double drawnMs = SteadyNowMs();
    const bool confirmed = syncDisplay();
    const double confirmedMs = SteadyNowMs();
    // This walks back from the newest flip through the unsettled flips of this frame, giving each
    // the same drawn and confirmed times.
    for (std::size_t i = flips.size(); i-- > verdict.Settled() && flips[i].frameCounter == counter;) {
        FlipTiming& flip = verdict.Flip(i);
        flip.drawnMs = drawnMs;
        if (confirmed) flip.confirmedMs = confirmedMs;
    }
}

bool FlipRecorder::NotePresentations(
    const DisplayFrame& frame, const std::function<FrameClock::Presentation(std::int64_t counter)>& presentationOf) {
    std::size_t settled = verdict.Settled();
    const std::size_t count = verdict.Flips().size();
    // Flips settle strictly in order: the loop stops at the first one still awaited, and later
    // flips wait behind it.
    while (settled < count) {
        FlipTiming& flip = verdict.Flip(settled);
        const FrameClock::Presentation presentation = presentationOf(flip.frameCounter);
        if (presentation.presentedMs) {
            flip.presentedMs = presentation.presentedMs;
            presentationsReported = true;
        } else if (presentation.final && presentationsReported) {
            NoteHidden(HidingCause::NotShown);
        }
        // For example, frame 110 against a flip in frame 102 is 8 frames, so the flip settles with
        // or without a presentation time.
        const bool waitedOut = frame.counter - flip.frameCounter >= kPresentationWaitFrames;
        if (!presentation.final && !waitedOut) break;
        ++settled;
    }
    Settle(settled);
    return settled < count;
}

void FlipRecorder::NoteHidden(HidingCause cause) {
    // The callback runs only while recording and only when the verdict accepts the cause.
    if (!recording || !verdict.NoteHidden(cause)) return;
    if (verdictChanged) verdictChanged();
}

void FlipRecorder::Settle(std::size_t count) {
    // The settled count never goes back, and once an interval is at risk no more flips are
    // settled.
    if (count <= verdict.Settled() || verdict.AtRisk()) return;
    verdict.Settle(count);
    if (verdictChanged) verdictChanged();
}

}  // namespace brivon
