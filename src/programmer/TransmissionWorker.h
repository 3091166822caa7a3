#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

#include "GuiQueue.h"
#include "Program.h"
#include "TransmissionClock.h"
#include "TransmissionView.h"

namespace brivon {

// Paces the optical transmission of a program: plays the signal's steps
// against the dialog's view. Where the GUI queue follows the display's
// frames, each change goes out in the frame its pacer chooses; elsewhere
// every pause ends at its nominal instant after Start, so that time spent
// repainting never stretches an interval and errors do not pile up over a
// long program.
//
// Start, Stop and SetProgram belong to the GUI thread, Run to the worker
// thread; RequestExit may come from either.
class TransmissionWorker {
public:
    TransmissionWorker(TransmissionView& view, GuiQueue& gui, TransmissionClock& clock);
    TransmissionWorker(const TransmissionWorker&) = delete;
    TransmissionWorker& operator=(const TransmissionWorker&) = delete;

    // The bytes the next transmission sends.
    void SetProgram(Program bytes);

    // Begins a new transmission from the first byte with a new countdown.
    void Start();
    // Ends the transmission once the step in progress (its pause and a
    // byte's closing flip) is over, or, paced by frames, once the changes
    // handed over (the current one and the next) have run; the panel then
    // returns to its first layout.
    void Stop();
    bool IsRunning() const { return running; }

    // Makes Run return promptly, cutting a pause or a wait for the GUI
    // thread short; nothing is posted to the GUI thread any more.
    void RequestExit();

    // The worker thread's body: idles without using the processor until
    // Start, sends, idles again, until RequestExit.
    void Run();

private:
    using TimePoint = TransmissionClock::TimePoint;

    // Returns false when the worker must end at once.
    bool Transmit(const Program& bytes, std::uint64_t transmission, bool paced);
    // Runs change on the GUI thread (in the display frame chosen for when,
    // byFrames) and waits until no more than ahead of the changes posted so
    // far, this one included, are still to run.
    bool Apply(const std::optional<FramePacer::Change>& when, bool byFrames, std::function<void()> change,
               std::uint64_t ahead = 0);
    bool PauseUntil(TimePoint deadline);
    // True while the transmission begun by that Start is still wanted.
    bool IsCurrent(std::uint64_t transmission) const;
    // On the GUI thread, after the last byte's closing flip.
    void Finish(std::uint64_t transmission);

    TransmissionView& view;
    GuiQueue& gui;
    TransmissionClock& clock;

    std::atomic<bool> running{false};
    // Counts Starts, so that a Stop and a new Start within one step still
    // begin a new transmission.
    std::atomic<std::uint64_t> starts{0};
    std::stop_source exitSource;
    const std::stop_token exitToken = exitSource.get_token();

    std::mutex mutex;
    // Wakes the idle worker at Start and the worker waiting for a change at
    // its end; a stop request wakes it through the token.
    std::condition_variable_any wake;
    Program program;  // guarded by mutex
    // Whether the transmission started last follows the display's frames,
    // as the queue said at its Start; guarded by mutex.
    bool startedByFrames = false;
    std::uint64_t appliedChanges = 0;  // guarded by mutex
    std::uint64_t postedChanges = 0;   // worker thread only
};

}  // namespace brivon
