#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "DisplayFrame.h"
#include "FramePacer.h"

namespace brivon {

// The GUI thread's side of frame pacing: the worker's changes wait here, in
// order, until the frame the pacer chooses for each. A change without a
// frame of its own (the reset at the end) runs as soon as those before it
// have run.
class PacedChanges {
public:
    void Add(std::optional<FramePacer::Change> when, std::function<void()> change);
    bool Empty() const { return waiting.empty(); }
    void Clear() { waiting.clear(); }

    // Runs, in order, the changes due in frame; returns how many ran.
    int RunDue(const DisplayFrame& frame);

private:
    struct Waiting {
        std::optional<FramePacer::Change> when;
        std::function<void()> change;
    };
    std::deque<Waiting> waiting;
    FramePacer pacer;
};

}  // namespace brivon
