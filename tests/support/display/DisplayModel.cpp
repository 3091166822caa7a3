/*
 * Simulates how a program's flips reach a viewer: the program becomes timed display changes, each
 * delayed by a drawn jitter and by whole-machine stalls, placed on a refresh grid by one of three
 * schedulings and shifted by the panel's response. The seen instants are then compared with the
 * nominal ones and decoded again. Jitter and stall lengths come from piecewise linear quantile
 * tables sampled from the raw output of a seeded mt19937.
 */
#include "DisplayModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace brivon {

namespace {

// Rounding noise of a division by the period must not move an instant that
// falls on a refresh into the next frame.
constexpr double kFrameNoise = 1e-9;

// Whether ms falls inside a stall.
bool Stalled(std::span<const Stall> stalls, double ms) { return Resume(stalls, ms) != ms; }

// The first refresh at or after ms that the display server is not stalled for.
double NextRefresh(const RefreshGrid& grid, std::span<const Stall> stalls, double ms) {
    // E.g. refreshes every 10 ms from 0 and a stall from 25 to 37: ms 22 gives the refresh at 30,
    // stalled, so the search resumes at 37 and returns 40.
    std::int64_t frame = grid.FrameAtOrAfter(ms);
    while (Stalled(stalls, grid.Presentation(frame)))
        frame = grid.FrameAtOrAfter(Resume(stalls, grid.Presentation(frame)));
    return grid.Presentation(frame);
}

ShownFlips ShowByDeadline(std::span<const FramePacer::Change> changes, std::span<const double> jitterMs,
                          const RefreshGrid& grid, std::span<const Stall> stalls) {
    ShownFlips shown;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (!changes[i].flips) continue;
        // Jitter is indexed by change, so a change that does not flip still uses up its entry; an
        // instant inside a stall waits for its end.
        const double drawnMs = Resume(stalls, changes[i].nominalMs + jitterMs[i]);
        shown.drawnMs.push_back(drawnMs);
        shown.presentedMs.push_back(NextRefresh(grid, stalls, drawnMs));
    }
    return shown;
}

// The frame callback runs one period before each presentation and sends the
// changes it holds once due, in order. The worker keeps one change handed
// over ahead of the one waiting for its frame: it hands a change over only
// after the one before the previous went out, so a change arrives jitter
// after the callback that sent that one (the first two, jitter after Start).
//
// A stall takes away every frame whose callback or presentation falls in it.
ShownFlips ShowByFrames(std::span<const FramePacer::Change> changes, std::span<const double> jitterMs,
                        const RefreshGrid& grid, std::span<const Stall> stalls,
                        const std::function<bool(const FramePacer::Change&, double)>& isDue,
                        const std::function<void(const FramePacer::Change&, double)>& presented) {
    ShownFlips shown;
    // When the callbacks that sent the last two changes ran.
    double sentBeforeLastMs = 0;
    double sentLastMs = 0;
    std::int64_t previousFrame = 0;
    // A frame is lost when its presentation or its callback, one period earlier, falls in a stall.
    const auto lost = [&](std::int64_t frame) {
        const double presentationMs = grid.Presentation(frame);
        return Stalled(stalls, presentationMs) || Stalled(stalls, presentationMs - grid.periodMs);
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Arrival is jitter after the callback that sent the change before last (both sent times
        // start at 0); a frame's callback must come at or after arrival, so e.g. period 10 and
        // jitter 2 give the frame presented at 20.
        const double arrivalMs = Resume(stalls, sentBeforeLastMs + jitterMs[i]);
        // Never before the change ahead of it, which the same callback may send.
        std::int64_t frame = std::max(grid.FrameAtOrAfter(arrivalMs + grid.periodMs), previousFrame);
        while (lost(frame) || !isDue(changes[i], grid.Presentation(frame))) ++frame;
        // previousFrame is kept, not advanced past, so the next change may go out in the same
        // frame.
        previousFrame = frame;
        const double presentationMs = grid.Presentation(frame);
        presented(changes[i], presentationMs);
        if (changes[i].flips) {
            shown.presentedMs.push_back(presentationMs);
            shown.drawnMs.push_back(presentationMs - grid.periodMs);
        }
        // Shifting the two sent times makes change i+2 arrive jitter after the callback that sent
        // change i.
        sentBeforeLastMs = sentLastMs;
        sentLastMs = presentationMs - grid.periodMs;
    }
    return shown;
}

}  // namespace

JitterDistribution::JitterDistribution(std::vector<Point> quantiles) : points(std::move(quantiles)) {
    const auto& p = points;
    // Probabilities must start at 0, end at 1 and rise strictly, and lateness must not fall, which
    // Quantile's search and division rely on.
    if (p.size() < 2 || p.front().probability != 0 || p.back().probability != 1)
        throw std::invalid_argument("jitter quantiles must run from probability 0 to 1");
    for (std::size_t i = 1; i < p.size(); ++i)
        if (!(p[i].probability > p[i - 1].probability) || !(p[i].lateMs >= p[i - 1].lateMs))
            throw std::invalid_argument("jitter quantiles must rise");
}

JitterDistribution JitterDistribution::None() { return JitterDistribution({{0, 0}, {1, 0}}); }

JitterDistribution JitterDistribution::Idle() {
    return JitterDistribution({{0, 0}, {0.5, 0.27}, {0.99, 1.78}, {1, 4.98}});
}

JitterDistribution JitterDistribution::Loaded() {
    return JitterDistribution({{0, 0}, {0.5, 0.53}, {0.99, 5.10}, {1, 7.96}});
}

double JitterDistribution::Quantile(double probability) const {
    const double p = std::clamp(probability, 0.0, 1.0);
    // Searching only the inner points keeps above between the second point and the last, so low
    // and high always exist, even at p of 0 or 1.
    const auto above = std::upper_bound(points.begin() + 1, points.end() - 1, p,
                                        [](double q, const Point& point) { return q < point.probability; });
    const Point& low = *(above - 1);
    const Point& high = *above;
    // E.g. Idle at p 0.75: above is the 0.99 point, share is 0.25/0.49 = 0.51, and the result is
    // 0.27 + 0.51 × 1.51 ≈ 1.04 ms.
    const double share = (p - low.probability) / (high.probability - low.probability);
    return low.lateMs + share * (high.lateMs - low.lateMs);
}

double JitterDistribution::Sample(std::mt19937& random) const {
    constexpr double kOutputs = 4294967296.0;  // 2^32 values of the generator
    // Adding 0.5 and dividing by 2^32 puts each raw 32-bit output mid-slice, strictly between 0
    // and 1, the same with every standard library.
    return Quantile((static_cast<double>(random()) + 0.5) / kOutputs);
}

StallPattern::StallPattern(double ratePerSecond, JitterDistribution stallLengths)
    : rate(ratePerSecond), lengths(std::move(stallLengths)) {}

StallPattern StallPattern::None() { return StallPattern(0, JitterDistribution::None()); }

StallPattern StallPattern::Measured() {
    return StallPattern(1.0, JitterDistribution({{0, 10}, {0.5, 16}, {0.9, 35}, {0.99, 70}, {1, 90}}));
}

std::vector<Stall> StallPattern::Draw(double durationMs, std::mt19937& random) const {
    std::vector<Stall> stalls;
    if (rate <= 0) return stalls;
    constexpr double kOutputs = 4294967296.0;  // 2^32 values of the generator
    const double meanGapMs = 1000 / rate;
    double atMs = 0;
    for (;;) {
        // Exponential gaps from the generator's raw output, the same with
        // every standard library.
        atMs += -meanGapMs * std::log((static_cast<double>(random()) + 0.5) / kOutputs);
        if (atMs >= durationMs) return stalls;
        const Stall stall{atMs, lengths.Sample(random)};
        stalls.push_back(stall);
        // The next gap counts from this stall's end, so stalls come sorted and never overlap, as
        // Resume needs; each stall draws its gap, then its length.
        atMs += stall.lengthMs;
    }
}

double Resume(std::span<const Stall> stalls, double ms) {
    for (const Stall& stall : stalls) {
        // Sorted stalls let the scan stop at the first one starting after ms; the end is
        // exclusive, so an instant at a stall's end is not stalled.
        if (stall.atMs > ms) break;
        if (ms < stall.atMs + stall.lengthMs) return stall.atMs + stall.lengthMs;
    }
    return ms;
}

std::int64_t RefreshGrid::FrameAtOrAfter(double ms) const {
    return static_cast<std::int64_t>(std::ceil((ms - phaseMs) / periodMs - kFrameNoise));
}

std::int64_t RefreshGrid::NearestFrame(double ms) const {
    // Adding half a frame rounds to the nearest, ties going to the later frame: with a 10 ms
    // period from 0, 15 ms gives frame 2.
    return static_cast<std::int64_t>(std::floor((ms - phaseMs) / periodMs + 0.5 + kFrameNoise));
}

std::vector<FramePacer::Change> DisplayChanges(std::span<const SignalStep> steps) {
    std::vector<FramePacer::Change> changes;
    std::uint32_t previousEndMs = 0;
    for (const SignalStep& step : steps) {
        // A change at the step's start is added when the step flips first or shows status or
        // progress; it flips only if flipBefore, and its third field is true only for the first
        // change made.
        if (step.flipBefore || step.status || step.progress)
            changes.push_back({previousEndMs, step.flipBefore, changes.empty()});
        if (step.flipAfter) changes.push_back({step.endsAtMs, true, false});
        previousEndMs = step.endsAtMs;
    }
    return changes;
}

std::vector<double> PresentFlips(std::span<const FramePacer::Change> changes, std::span<const double> jitterMs,
                                 const RefreshGrid& grid, Scheduling scheduling) {
    return ShowFlips(changes, jitterMs, grid, scheduling).presentedMs;
}

ShownFlips ShowFlips(std::span<const FramePacer::Change> changes, std::span<const double> jitterMs,
                     const RefreshGrid& grid, Scheduling scheduling, std::span<const Stall> stalls) {
    if (jitterMs.size() != changes.size()) throw std::invalid_argument("one jitter per change");
    switch (scheduling) {
        case Scheduling::Deadline: return ShowByDeadline(changes, jitterMs, grid, stalls);
        case Scheduling::FramePaced: {
            // The pacer is local to one run and keeps its state across the changes in order.
            FramePacer pacer;
            return ShowByFrames(
                changes, jitterMs, grid, stalls,
                [&](const FramePacer::Change& change, double atMs) { return pacer.IsDue(change, atMs, grid.periodMs); },
                [&](const FramePacer::Change& change, double atMs) { pacer.Presented(change, atMs); });
        }
        case Scheduling::NearestFrame:
            return ShowByFrames(
                changes, jitterMs, grid, stalls,
                [&](const FramePacer::Change& change, double atMs) {
                    // Due from half a period before the refresh nearest the nominal instant:
                    // period 10 and nominal 23 give the refresh at 20, due from 15.
                    return atMs >= grid.Presentation(grid.NearestFrame(change.nominalMs)) - grid.periodMs / 2;
                },
                [](const FramePacer::Change&, double) {});
    }
    throw std::invalid_argument("unknown scheduling");
}

std::vector<double> SeenInstants(std::span<const double> presentedMs, const PanelResponse& panel) {
    std::vector<double> seen;
    seen.reserve(presentedMs.size());
    for (std::size_t i = 0; i < presentedMs.size(); ++i)
        seen.push_back(presentedMs[i] + (i % 2 == 0 ? panel.darkToLightMs : panel.lightToDarkMs));
    return seen;
}

Reception Receive(std::vector<double> seenMs, std::span<const std::uint32_t> nominalFlipsMs, const Program& program) {
    if (seenMs.size() != nominalFlipsMs.size()) throw std::invalid_argument("one seen instant per flip");
    Reception reception;
    for (std::size_t i = 1; i < seenMs.size(); ++i) {
        const double seen = seenMs[i] - seenMs[i - 1];
        const double nominal = static_cast<double>(nominalFlipsMs[i]) - nominalFlipsMs[i - 1];
        reception.intervalErrorsMs.push_back(seen - nominal);
        // An interval counts as misread when it lands on the other side of kBitThresholdMs from
        // its nominal length.
        if ((seen > kBitThresholdMs) != (nominal > kBitThresholdMs)) ++reception.misreadIntervals;
    }
    const Outcome<Program> decoded = DecodeFlips(seenMs);
    // Decoded only when decoding succeeds and gives back exactly the program's bytes.
    reception.decoded = decoded.ok && decoded.value == program;
    reception.seenMs = std::move(seenMs);
    return reception;
}

DisplayModel::DisplayModel(Program bytes) : program(std::move(bytes)) {
    const std::vector<SignalStep> steps = BuildSignal(program);
    changes = DisplayChanges(steps);
    nominalFlipsMs = FlipInstants(steps);
}

std::vector<double> DisplayModel::DrawJitter(const JitterDistribution& jitter, std::mt19937& random) const {
    std::vector<double> drawn(changes.size());
    for (double& lateMs : drawn) lateMs = jitter.Sample(random);
    return drawn;
}

Reception DisplayModel::Run(Scheduling scheduling, const RefreshGrid& grid, const PanelResponse& panel,
                            std::span<const double> jitterMs, std::span<const Stall> stalls) const {
    ShownFlips shown = ShowFlips(changes, jitterMs, grid, scheduling, stalls);
    Reception reception = Receive(SeenInstants(shown.presentedMs, panel), nominalFlipsMs, program);
    reception.shown = std::move(shown);
    return reception;
}

std::optional<MisreadRisk> DisplayModel::Verdict(const Reception& reception, FlipTimeSource source) const {
    const ShownFlips& shown = reception.shown;
    std::vector<FlipTiming> flips(nominalFlipsMs.size());
    for (std::size_t i = 0; i < flips.size(); ++i) {
        flips[i].nominalMs = nominalFlipsMs[i];
        // at() throws if fewer flips were shown than are nominal.
        flips[i].drawnMs = shown.drawnMs.at(i);
        // Only the chosen source's field is filled: Presented takes the presentation, Confirmed
        // the drawing instant.
        if (source == FlipTimeSource::Presented) flips[i].presentedMs = shown.presentedMs.at(i);
        if (source == FlipTimeSource::Confirmed) flips[i].confirmedMs = shown.drawnMs.at(i);
    }
    return FindMisreadRisk(flips, 1, program.size());
}

}  // namespace brivon
