#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "FramePacer.h"

namespace brivon {

// One frame of the display, as its frame clock announces it before drawing.
struct DisplayFrame {
    double timeMs = 0;          // steady clock; frames are whole periods apart
    double periodMs = 0;        // the display's refresh period
    std::int64_t counter = -1;  // the frame clock's number for it; -1 for none
};

// A flip as it went out: which frame took it.
struct PacedFlip {
    std::uint32_t nominalMs = 0;  // after Start
    double frameTimeMs = 0;
    double framePeriodMs = 0;
    std::int64_t frameCounter = -1;
    // When the display showed it, once its compositor reported that.
    std::optional<double> presentedMs;
};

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

    // The flips of the latest transmission, in order.
    const std::vector<PacedFlip>& Flips() const { return flips; }
    std::vector<PacedFlip>& Flips() { return flips; }

private:
    struct Waiting {
        std::optional<FramePacer::Change> when;
        std::function<void()> change;
    };
    std::deque<Waiting> waiting;
    FramePacer pacer;
    std::vector<PacedFlip> flips;
};

}  // namespace brivon
