#pragma once

#include <cstdint>
#include <optional>

namespace brivon {

// The whole number of display frames that stand for an interval of nominalMs
// on a display refreshing every periodMs: the nearest, and on a tie the one
// farther from the device's bit threshold (fewer frames for a short interval,
// more for a long one). Two flips are never put into one frame.
int FramesForInterval(double nominalMs, double periodMs, bool betweenFlips);

// Chooses the display frame in which each change of a transmission goes out,
// where the display's frame timing is known. The device reads the intervals
// between flips, so each flip is placed the nearest whole number of frames
// after the frame in which the previous flip was presented: every interval
// is whole frames, at most half a frame from nominal, and a flip that missed
// its frame lengthens one interval only, not the next as well. Changes that
// do not flip (status, gauge) go out in the frame nearest their place after
// the last flip, in order with the flips.
//
// Times are milliseconds on the steady clock.
class FramePacer {
public:
    struct Change {
        std::uint32_t nominalMs = 0;  // after Start
        bool flips = false;
        bool startsTransmission = false;
    };

    // The presentation time of the frame change should go out in; nothing
    // when it goes out in the next frame whatever its time (the first change
    // of a transmission, which anchors the rest).
    std::optional<double> Target(const Change& change, double periodMs) const;

    // Whether change goes out in the frame that will be presented at
    // presentationMs: its target is no more than half a frame away, or past.
    bool IsDue(const Change& change, double presentationMs, double periodMs) const;

    // change went out in the frame presented at presentationMs.
    void Presented(const Change& change, double presentationMs);

private:
    struct Anchor {
        std::uint32_t nominalMs;
        double presentationMs;
    };
    std::optional<Anchor> anchor;
};

}  // namespace brivon
