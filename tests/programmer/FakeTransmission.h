#pragma once

// A transmission worker on its own thread against a recording view, a GUI
// queue of its own thread and a clock that the test controls: every status,
// gauge value, button label, flip, reset and pause lands in one ordered list
// of events.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GuiQueue.h"
#include "TransmissionClock.h"
#include "Signal.h"
#include "TransmissionView.h"
#include "TransmissionWorker.h"

namespace brivon::testing {

using namespace std::chrono_literals;

// Generous: the tests also run under ThreadSanitizer on a shared machine.
inline constexpr std::chrono::seconds kPatience{20};
// How long the fake GUI thread takes to get to a posted change: a delay the
// worker must not depend on, not a wait for anything.
inline constexpr std::chrono::microseconds kEventLoopDelay{200};

using Events = std::vector<std::string>;

class Recorder {
public:
    void Add(std::string event) {
        {
            std::lock_guard lock(mutex);
            events.push_back(std::move(event));
        }
        changed.notify_all();
    }
    void AddFlip(double atMs) {
        {
            std::lock_guard lock(mutex);
            events.emplace_back("flip");
            flipTimes.push_back(atMs);
        }
        changed.notify_all();
    }

    Events Snapshot() const {
        std::lock_guard lock(mutex);
        return events;
    }
    std::vector<double> FlipTimes() const {
        std::lock_guard lock(mutex);
        return flipTimes;
    }

    bool WaitUntil(const std::function<bool(const Events&)>& done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kPatience, [&] { return done(events); });
    }
    // Waits until event has been recorded count times.
    bool WaitFor(const std::string& event, int count = 1) {
        return WaitUntil([&](const Events& all) { return std::count(all.begin(), all.end(), event) >= count; });
    }

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    Events events;
    std::vector<double> flipTimes;
};

// Events after the first occurrence of marker (all of them when absent).
inline Events After(const Events& events, const std::string& marker) {
    auto found = std::find(events.begin(), events.end(), marker);
    return found == events.end() ? Events{} : Events(std::next(found), events.end());
}

inline int Count(const Events& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// Time stands still except in pauses, which end at their deadline at once,
// and in flips that are given a cost. Records each pause as "pause <ms>".
class FakeClock final : public TransmissionClock {
public:
    explicit FakeClock(Recorder& events) : recorder(events) {}

    TimePoint Now() override {
        ++reads;
        std::lock_guard lock(mutex);
        return now;
    }
    void Advance(std::chrono::milliseconds duration) {
        std::lock_guard lock(mutex);
        now += duration;
    }
    double ElapsedMs() {
        std::lock_guard lock(mutex);
        return std::chrono::duration<double, std::milli>(now - kEpoch).count();
    }
    int Reads() const { return reads; }
    // Deadlines of all pauses so far, in ms from the clock's start.
    std::vector<double> Deadlines() {
        std::lock_guard lock(mutex);
        return deadlines;
    }

    bool WaitUntil(TimePoint deadline, std::stop_token stop) override {
        const int index = pauses++;
        {
            std::lock_guard own(mutex);
            deadlines.push_back(std::chrono::duration<double, std::milli>(deadline - kEpoch).count());
            recorder.Add("pause " +
                         std::to_string(std::chrono::round<std::chrono::milliseconds>(deadline - now).count()));
        }
        // What happens during the pause, as the user or the dialog does it.
        if (onPause) onPause(index);
        if (index == endlessPause) {
            // Only the stop request ends this pause.
            std::mutex endless;
            std::condition_variable_any wake;
            std::unique_lock lock(endless);
            wake.wait(lock, stop, [] { return false; });
            return true;
        }
        if (stop.stop_requested()) return true;
        std::lock_guard own(mutex);
        now = std::max(now, deadline);
        return false;
    }

    std::function<void(int pauseIndex)> onPause;
    int endlessPause = -1;

private:
    static constexpr TimePoint kEpoch = TimePoint{} + std::chrono::hours(1);

    Recorder& recorder;
    std::atomic<int> reads{0};
    int pauses = 0;  // worker thread only
    std::mutex mutex;
    TimePoint now = kEpoch;
    std::vector<double> deadlines;
};

// Runs posted changes one after another on a thread of its own, like the
// toolkit's event loop; changes still queued when it ends never run.
class FakeGuiQueue final : public GuiQueue {
public:
    explicit FakeGuiQueue(Recorder& events) : recorder(events), thread([this] { Loop(); }) {}
    ~FakeGuiQueue() override { End(); }
    FakeGuiQueue(const FakeGuiQueue&) = delete;
    FakeGuiQueue& operator=(const FakeGuiQueue&) = delete;

    void Post(std::function<void()> change) override {
        const int index = posts++;
        if (heldPost >= 0 && index >= heldPost) {
            // A GUI thread busy closing the dialog never gets to it, nor to
            // any change posted after it.
            if (index == heldPost) recorder.Add("held");
            held.push_back(std::move(change));
            return;
        }
        if (beforeChange) {
            // Something that reaches the GUI thread just before the change.
            change = [hook = beforeChange, index, change = std::move(change)] {
                hook(index);
                change();
            };
        }
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(change));
        }
        wake.notify_all();
    }
    bool PacesByFrames() const override { return pacesByFrames; }
    // Records what the worker says of the change's frame, then runs it like
    // any other: the frames themselves are the frame pacer's business.
    void PostPaced(const FramePacer::Change& when, bool byFrames, std::function<void()> change) override {
        if (byFrames)
            recorder.Add("paced " + std::to_string(when.nominalMs) + (when.flips ? " flip" : "") +
                         (when.startsTransmission ? " start" : ""));
        Post(std::move(change));
    }
    void End() {
        {
            std::lock_guard lock(mutex);
            ending = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    std::function<void(int postIndex)> beforeChange;
    int heldPost = -1;
    bool pacesByFrames = false;

private:
    void Loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return ending || !queue.empty(); });
            if (ending) return;
            std::function<void()> change = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            // The event loop is rarely idle at the exact moment a change comes.
            std::this_thread::sleep_for(kEventLoopDelay);
            change();
            lock.lock();
        }
    }

    Recorder& recorder;
    int posts = 0;  // worker thread only
    std::vector<std::function<void()>> held;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool ending = false;
    std::thread thread;
};

// A status as the recorded events name it.
inline std::string StatusName(const TransmissionStatus& status) {
    switch (status.kind) {
        case TransmissionStatus::Kind::Countdown: return "countdown " + std::to_string(status.secondsLeft);
        case TransmissionStatus::Kind::Programming: return "programming";
        case TransmissionStatus::Kind::Done: return "done";
        case TransmissionStatus::Kind::Stopped: break;
    }
    return "stopped";
}

class FakeView final : public TransmissionView {
public:
    FakeView(Recorder& events, FakeClock& time) : recorder(events), clock(time) {}

    void ShowStatus(const TransmissionStatus& status) override { recorder.Add("status " + StatusName(status)); }
    void SetProgress(int value) override { recorder.Add("progress " + std::to_string(value)); }
    void SetButtonLabel(ButtonLabel label) override {
        recorder.Add(label == ButtonLabel::Start ? "label Start" : "label Stop");
    }
    void FlipPanel(bool inFrame) override {
        clock.Advance(flipCost);
        recorder.AddFlip(clock.ElapsedMs());
        AddDrawing(inFrame);
    }
    void ResetPanel(bool inFrame) override {
        recorder.Add("reset");
        AddDrawing(inFrame);
    }

    std::chrono::milliseconds flipCost{0};
    // Whether each flip and reset is followed by how it is drawn.
    bool recordsDrawing = false;

private:
    void AddDrawing(bool inFrame) {
        if (recordsDrawing) recorder.Add(inFrame ? "drawn in frame" : "drawn at once");
    }

    Recorder& recorder;
    FakeClock& clock;
};

// The worker, its thread and its fakes. The test thread plays the GUI
// thread's part for Start, Stop and the exit request.
class WorkerRig {
public:
    explicit WorkerRig(Program program)
        : clock(recorder), view(recorder, clock), gui(recorder), worker(view, gui, clock) {
        worker.SetProgram(std::move(program));
    }
    ~WorkerRig() {
        if (thread.joinable()) {
            worker.RequestExit();
            Join();
        }
        gui.End();
    }
    WorkerRig(const WorkerRig&) = delete;
    WorkerRig& operator=(const WorkerRig&) = delete;

    void Launch() {
        thread = std::thread([this] {
            worker.Run();
            ended.set_value();
        });
    }

    // Joins the worker once Run has returned. A worker that does not return
    // in time cannot be joined, so the run ends there.
    void Join() {
        if (endedFuture.wait_for(kPatience) != std::future_status::ready) {
            std::fprintf(stderr, "the transmission worker did not end\n");
            std::fflush(stderr);
            std::abort();
        }
        thread.join();
    }

    // Starts a transmission and waits until the panel is back in its first
    // layout (the end of every transmission).
    bool Transmit() {
        const int resets = Count(recorder.Snapshot(), "reset");
        worker.Start();
        return recorder.WaitFor("reset", resets + 1);
    }

    Recorder recorder;
    FakeClock clock;
    FakeView view;
    FakeGuiQueue gui;
    TransmissionWorker worker;

private:
    std::promise<void> ended;
    std::future<void> endedFuture = ended.get_future();
    std::thread thread;
};

}  // namespace brivon::testing
