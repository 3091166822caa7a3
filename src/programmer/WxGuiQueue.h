#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

#include "FrameClock.h"
#include "GuiQueue.h"
#include "PacedChanges.h"
#include "TransmissionVerdict.h"

namespace brivon {

// Runs the worker's changes through the toolkit's event queue of one window
// on the GUI thread, in order, until Close. With a frame clock and pacing
// switched on, each paced change waits for the display frame its pacer
// chooses and runs at the start of that frame, before it is drawn.
//
// It also notes when every flip of the latest transmission reached the
// screen, as well as the display lets it know, and judges the intervals
// between them as they settle.
class WxGuiQueue final : public brivon::GuiQueue {
public:
    explicit WxGuiQueue(wxEvtHandler& window, std::unique_ptr<FrameClock> frames = nullptr);
    ~WxGuiQueue() override;

    // From now on no posted change runs: the window is being destroyed.
    // On the GUI thread.
    void Close();

    // Whether the next transmission is paced by frames: only where the
    // frame clock is available now. On the GUI thread, before Start; returns
    // whether pacing is on.
    bool UsePacing(bool wanted);

    // At Start, on the GUI thread: the next change that starts a
    // transmission begins the record of a program of byteCount bytes; until
    // then flips (of a transmission just stopped) are not recorded.
    void ExpectTransmission(std::size_t byteCount);
    // Called on the GUI thread when the verdict on the transmission being
    // recorded changes: an interval found at risk, or more flips settled.
    void OnVerdictChanged(std::function<void()> callback) { verdictChanged = std::move(callback); }
    const TransmissionVerdict& Verdict() const { return verdict; }
    // The screen stopped showing the panel: a transmission being recorded
    // cannot have been read from the interval going out on.
    void NoteHidden(HidingCause cause);
    // The flips of the latest transmission and what is known of their times.
    const std::vector<FlipTiming>& Flips() const { return verdict.Flips(); }

    // The display's refresh period, where its frame clock reports one.
    std::optional<double> RefreshPeriodMs() const;

    void Post(std::function<void()> change) override;
    bool PacesByFrames() const override { return pacing; }
    void PostPaced(const FramePacer::Change& when, std::function<void()> change) override;

private:
    // On the GUI thread: queues the change behind any that wait for a frame.
    void Enqueue(std::optional<FramePacer::Change> when, std::function<void()> change);
    void OnFrame(const DisplayFrame& frame);
    // The frame's drawing has gone to the display server: waits for it to
    // be carried out and notes the time for the flips of that frame.
    void OnPainted();
    // Runs what is due when the frame clock has stopped (a hidden window
    // gets no frames), so that the worker is never left waiting.
    void OnFramesMissing(wxTimerEvent&);

    // After a change ran: records its flip, drawn in the frame being
    // prepared (paced) or on the screen already (drawn at once).
    void NoteChange(const FramePacer::Change& when, bool paced);
    // Settles the flips whose presentation the compositor reported or will
    // not report; returns whether one is still awaited.
    bool NotePresentations(const DisplayFrame& frame);
    void Settle(std::size_t count);

    wxEvtHandler& window;
    std::unique_ptr<FrameClock> frameClock;
    std::atomic<bool> pacing{false};
    PacedChanges paced;
    DisplayFrame lastFrame;     // the frame clock's latest
    DisplayFrame currentFrame;  // whose changes are running
    wxTimer framesMissing;

    TransmissionVerdict verdict;
    std::size_t expectedBytes = 0;
    bool recording = false;
    // The compositor reported when a flip of this transmission was shown:
    // a frame it then reports without that time was not shown.
    bool presentationsReported = false;
    std::function<void()> verdictChanged;

    // Owned by the GUI thread; the worker copies only the weak reference,
    // which never changes.
    std::shared_ptr<const bool> open;
    const std::weak_ptr<const bool> openRef;
};

}  // namespace brivon
