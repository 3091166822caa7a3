/*
 * Places each change a whole number of display frames after the anchor, which is the latest
 * presented flip or starting change. Target turns the nominal offset into a presentation time,
 * IsDue compares a frame against it, and Presented moves the anchor.
 */
#include "FramePacer.h"

#include <algorithm>
#include <cmath>

#include "Signal.h"

namespace brivon {

int FramesForInterval(double nominalMs, double periodMs, bool betweenFlips) {
    const double exact = nominalMs / periodMs;
    const double fewer = std::floor(exact);
    // A tie within rounding noise of the division counts as a tie.
    constexpr double kTie = 1e-9;
    const double fraction = exact - fewer;
    double frames = fewer;
    // For example, 40 ms at a 16.667 ms period is 2.4 frames, giving 2. A fraction of exactly .5
    // rounds up only when nominalMs exceeds kBitThresholdMs.
    if (fraction > 0.5 + kTie || (fraction >= 0.5 - kTie && nominalMs > kBitThresholdMs)) frames = fewer + 1;
    const int whole = static_cast<int>(frames);
    // A change that does not flip may get 0 frames and go out in the anchor's own frame, but a
    // flip always gets at least 1.
    return betweenFlips ? std::max(whole, 1) : whole;
}

std::optional<double> FramePacer::Target(const Change& change, double periodMs) const {
    if (change.startsTransmission || !anchor) return std::nullopt;
    const double sinceAnchor = static_cast<double>(change.nominalMs) - anchor->nominalMs;
    return anchor->presentationMs + FramesForInterval(sinceAnchor, periodMs, change.flips) * periodMs;
}

bool FramePacer::IsDue(const Change& change, double presentationMs, double periodMs) const {
    const std::optional<double> target = Target(change, periodMs);
    // The half-frame tolerance: with a target of 1000 ms and a 16.667 ms period, a frame presented
    // at 991.7 ms is due.
    return !target || presentationMs >= *target - periodMs / 2;
}

void FramePacer::Presented(const Change& change, double presentationMs) {
    // Changes that do not flip never move an existing anchor, so a status update cannot shift the
    // next flip's place.
    if (change.flips || change.startsTransmission || !anchor) anchor = Anchor{change.nominalMs, presentationMs};
}

}  // namespace brivon
