/*
 * Queues the worker's changes in order and, at each frame, runs from the front those the pacer
 * finds due. Each paced change that runs is reported to the pacer as presented in that frame, so
 * later targets follow it.
 */
#include "PacedChanges.h"

#include <utility>

namespace brivon {

void PacedChanges::Add(std::optional<FramePacer::Change> when, std::function<void()> change) {
    waiting.push_back({when, std::move(change)});
}

int PacedChanges::RunDue(const DisplayFrame& frame) {
    int ran = 0;
    while (!waiting.empty()) {
        const Waiting& front = waiting.front();
        if (front.when) {
            const FramePacer::Change& when = *front.when;
            // Stopping at the first change not yet due keeps later changes from overtaking it.
            if (!pacer.IsDue(when, frame.timeMs, frame.periodMs)) break;
            pacer.Presented(when, frame.timeMs);
        }
        // Taken off first: the change may post further changes.
        std::function<void()> change = std::move(waiting.front().change);
        waiting.pop_front();
        change();
        ++ran;
    }
    return ran;
}

}  // namespace brivon
