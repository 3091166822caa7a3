#include "TransmissionWorker.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ProgrammerTexts.h"
#include "Signal.h"

namespace brivon {

namespace {
// How long a wait for the GUI thread lasts before the exit request is
// checked again; the request also wakes it, this only bounds a missed wake.
constexpr std::chrono::milliseconds kGuiWaitSlice{50};
}  // namespace

TransmissionWorker::TransmissionWorker(TransmissionView& transmissionView, TransmissionClock& transmissionClock)
    : view(transmissionView), clock(transmissionClock) {}

void TransmissionWorker::SetProgram(Program bytes) {
    std::lock_guard lock(mutex);
    program = std::move(bytes);
}

void TransmissionWorker::Start() {
    {
        std::lock_guard lock(mutex);
        ++starts;
        running = true;
    }
    wake.notify_all();
}

void TransmissionWorker::Stop() { running = false; }

void TransmissionWorker::RequestExit() {
    {
        std::lock_guard lock(mutex);
        exitRequested = true;
    }
    wake.notify_all();
}

bool TransmissionWorker::IsCurrent(std::uint64_t transmission) const { return running && starts == transmission; }

void TransmissionWorker::Run() {
    for (;;) {
        Program bytes;
        std::uint64_t transmission = 0;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return exitRequested || running; });
            if (exitRequested) return;
            bytes = program;
            transmission = starts;
        }
        if (!Transmit(bytes, transmission)) return;
    }
}

bool TransmissionWorker::Transmit(const Program& bytes, std::uint64_t transmission) {
    const std::vector<SignalStep> steps = BuildSignal(bytes);
    const TimePoint start = clock.Now();
    for (const SignalStep& step : steps) {
        if (!IsCurrent(transmission)) break;
        // The flip goes first: it carries the data, and a gauge or status
        // change made before it would be repainted with it, delaying it.
        // Texts and gauge of a transmission the user has just stopped would
        // overwrite what the Stop showed; its flips still run, as a started
        // step always completes.
        const bool applied = Apply([this, transmission, status = step.status, progress = step.progress,
                                    flip = step.flipBefore] {
            if (flip) view.FlipPanel();
            if (IsCurrent(transmission)) {
                if (status) view.SetStatus(*status);
                if (progress) view.SetProgress(*progress);
            }
        });
        if (!applied || !PauseUntil(start + std::chrono::milliseconds(step.endsAtMs))) return false;
        if (step.flipAfter || step.done) {
            const bool closed = Apply([this, transmission, flip = step.flipAfter, done = step.done] {
                if (flip) view.FlipPanel();
                if (done) Finish(transmission);
            });
            if (!closed) return false;
        }
    }
    return Apply([this] { view.ResetPanel(); });
}

void TransmissionWorker::Finish(std::uint64_t transmission) {
    // On the GUI thread, like Start and Stop: the label and the running flag
    // change together, so a click can never find them disagreeing.
    if (!IsCurrent(transmission)) return;
    view.SetStatus(kDoneStatus);
    view.SetButtonLabel(kStartLabel);
    running = false;
}

bool TransmissionWorker::Apply(std::function<void()> change) {
    const std::uint64_t ticket = ++postedChanges;
    // Posted under the lock, so that nothing is posted once RequestExit has
    // returned. Post never blocks and the change takes the lock only when
    // it runs, on the GUI thread.
    std::unique_lock lock(mutex);
    if (exitRequested) return false;
    view.Post([this, ticket, change = std::move(change)] {
        change();
        {
            std::lock_guard applied(mutex);
            appliedChanges = ticket;
        }
        wake.notify_all();
    });
    // Bounded waits: while the dialog closes, the GUI thread waits for this
    // thread to end and the change never runs.
    while (appliedChanges < ticket && !exitRequested)
        wake.wait_for(lock, kGuiWaitSlice);
    return !exitRequested;
}

bool TransmissionWorker::PauseUntil(TimePoint deadline) {
    std::unique_lock lock(mutex);
    return !clock.WaitUntil(wake, lock, deadline, [this] { return exitRequested.load(); });
}

}  // namespace brivon
