#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "DisplayFrame.h"
#include "FrameClock.h"
#include "FramePacer.h"
#include "TransmissionVerdict.h"

namespace brivon {

// The steady clock in milliseconds: the time base of the display's frames.
double SteadyNowMs();

// Notes when every flip of the latest transmission reached the screen, as
// far as the display lets it know, and judges the intervals between them as
// they settle. The GUI queue tells it what ran in which frame; everything
// runs on the GUI thread.
class FlipRecorder {
public:
    // syncDisplay returns once the display server has carried out what was
    // drawn so far, and true, where it can wait for that.
    explicit FlipRecorder(std::function<bool()> syncDisplay);

    // At Start: the next change that starts a transmission begins the record
    // of a program of byteCount bytes; until then flips (of a transmission
    // just stopped) are not recorded.
    void ExpectTransmission(std::size_t byteCount);
    // Called when the verdict on the transmission being recorded changes: an
    // interval found at risk, or more flips settled. nullptr stops the calls.
    void OnVerdictChanged(std::function<void()> callback) { verdictChanged = std::move(callback); }
    const TransmissionVerdict& Verdict() const { return verdict; }
    // The screen stopped showing the panel: a transmission being recorded
    // cannot have been read from the interval going out on.
    void NoteHidden(HidingCause cause);
    // The flips of the latest transmission and what is known of their times.
    const std::vector<FlipTiming>& Flips() const { return verdict.Flips(); }

    // A change ran: records its flip, drawn in frame (paced by frames) or on
    // the screen already (drawn at once).
    void NoteChange(const FramePacer::Change& when, const std::optional<DisplayFrame>& frame);
    // The drawing of the frame counter has gone to the display server: waits
    // for it to be carried out and notes the time for the flips of that
    // frame.
    void NotePainted(std::int64_t counter);
    // At the start of frame: settles the flips whose presentation the
    // compositor reported or will not report; returns whether one is still
    // awaited.
    bool NotePresentations(const DisplayFrame& frame,
                           const std::function<FrameClock::Presentation(std::int64_t counter)>& presentationOf);
    // No more will be known of any flip: settles them all.
    void SettleAll() { Settle(verdict.Flips().size()); }

private:
    void Settle(std::size_t count);

    std::function<bool()> syncDisplay;
    TransmissionVerdict verdict;
    std::size_t expectedBytes = 0;
    bool recording = false;
    // The compositor reported when a flip of this transmission was shown:
    // a frame it then reports without that time was not shown.
    bool presentationsReported = false;
    std::function<void()> verdictChanged;
};

}  // namespace brivon
