#include "TransmissionWorker.h"

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "Signal.h"

namespace brivon {

TransmissionWorker::TransmissionWorker(TransmissionView& transmissionView, GuiQueue& guiQueue,
                                       TransmissionClock& transmissionClock)
    : view(transmissionView), gui(guiQueue), clock(transmissionClock) {}

void TransmissionWorker::SetProgram(Program bytes) {
    std::lock_guard lock(mutex);
    program = std::move(bytes);
}

void TransmissionWorker::Start() {
    {
        std::lock_guard lock(mutex);
        startedByFrames = gui.PacesByFrames();
        ++starts;
        running = true;
    }
    wake.notify_all();
}

void TransmissionWorker::Stop() { running = false; }

void TransmissionWorker::RequestExit() {
    // Under the lock, so that a change is either posted before the request
    // or not at all (Apply checks and posts under it).
    std::lock_guard lock(mutex);
    exitSource.request_stop();
}

bool TransmissionWorker::IsCurrent(std::uint64_t transmission) const { return running && starts == transmission; }

void TransmissionWorker::Run() {
    for (;;) {
        Program bytes;
        std::uint64_t transmission = 0;
        bool byFrames = false;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, exitToken, [this] { return running.load(); });
            if (exitToken.stop_requested()) return;
            bytes = program;
            transmission = starts;
            byFrames = startedByFrames;
        }
        if (!Transmit(bytes, transmission, byFrames)) return;
    }
}

bool TransmissionWorker::Transmit(const Program& bytes, std::uint64_t transmission, bool paced) {
    const std::vector<SignalStep> steps = BuildSignal(bytes);
    // Where the display's frames are followed, each change waits in the GUI
    // thread for its frame and the worker keeps the next change handed over
    // before it, so that a late wake-up of this thread never costs a frame
    // (and a byte's closing flip and the next change of the same instant go
    // out together); elsewhere the worker ends each pause at its nominal
    // instant after Start. Decided at Start, it holds for every change of
    // this transmission, those that run after a Stop included.
    const std::uint64_t ahead = paced ? 1 : 0;
    const TimePoint start = clock.Now();
    std::uint32_t stepStartMs = 0;
    for (const SignalStep& step : steps) {
        if (!IsCurrent(transmission)) break;
        // The flip goes first: it carries the data, and a gauge or status
        // change made before it would be repainted with it, delaying it.
        // Texts and gauge of a transmission the user has just stopped would
        // overwrite what the Stop showed; its flips still run, as a started
        // step always completes.
        const FramePacer::Change opening{stepStartMs, step.flipBefore, &step == &steps.front()};
        const bool applied = Apply(
            opening, paced,
            [this, transmission, paced, status = step.status, progress = step.progress, flip = step.flipBefore] {
                if (flip) view.FlipPanel(paced);
                if (IsCurrent(transmission)) {
                    if (status) view.ShowStatus(*status);
                    if (progress) view.SetProgress(*progress);
                }
            },
            ahead);
        if (!applied) return false;
        if (!paced && !PauseUntil(start + std::chrono::milliseconds(step.endsAtMs))) return false;
        stepStartMs = step.endsAtMs;
        if (step.flipAfter || step.done) {
            const FramePacer::Change closing{step.endsAtMs, step.flipAfter, false};
            const bool closed = Apply(
                closing, paced,
                [this, transmission, paced, flip = step.flipAfter, done = step.done] {
                    if (flip) view.FlipPanel(paced);
                    if (done) Finish(transmission);
                },
                ahead);
            if (!closed) return false;
        }
    }
    return Apply(std::nullopt, paced, [this, paced] { view.ResetPanel(paced); });
}

void TransmissionWorker::Finish(std::uint64_t transmission) {
    // On the GUI thread, like Start and Stop: the label and the running flag
    // change together, so a click can never find them disagreeing.
    if (!IsCurrent(transmission)) return;
    view.ShowStatus({TransmissionStatus::Kind::Done});
    view.SetButtonLabel(ButtonLabel::Start);
    running = false;
}

bool TransmissionWorker::Apply(const std::optional<FramePacer::Change>& when, bool byFrames,
                               std::function<void()> change, std::uint64_t ahead) {
    const std::uint64_t ticket = ++postedChanges;
    // Posted under the lock, so that nothing is posted once RequestExit has
    // returned. Posting never blocks and the change takes the lock only when
    // it runs, on the GUI thread.
    std::unique_lock lock(mutex);
    if (exitToken.stop_requested()) return false;
    auto run = [this, ticket, change = std::move(change)] {
        change();
        {
            std::lock_guard applied(mutex);
            appliedChanges = ticket;
        }
        wake.notify_all();
    };
    if (when)
        gui.PostPaced(*when, byFrames, std::move(run));
    else
        gui.Post(std::move(run));
    // While the dialog closes, the GUI thread waits for this thread to end
    // and the change never runs: the exit request ends the wait instead.
    wake.wait(lock, exitToken, [&] { return appliedChanges + ahead >= ticket; });
    return !exitToken.stop_requested();
}

bool TransmissionWorker::PauseUntil(TimePoint deadline) { return !clock.WaitUntil(deadline, exitToken); }

}  // namespace brivon
