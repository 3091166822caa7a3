#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "FramePacer.h"
#include "Program.h"
#include "Signal.h"
#include "TransmissionVerdict.h"

namespace brivon {

// How late a change reaches the display past the instant the worker meant it
// for, as an empirical distribution: lateness at rising probabilities,
// linearly interpolated between them.
class JitterDistribution {
public:
    struct Point {
        double probability = 0;
        double lateMs = 0;
    };

    // points: probabilities rising from 0 to 1, lateness never falling.
    // Throws std::invalid_argument otherwise.
    explicit JitterDistribution(std::vector<Point> points);

    // Never late.
    static JitterDistribution None();
    // From interval errors measured under a virtual X server: idle, and with
    // two processor-bound processes beside the program on 2 cores. The median,
    // the p99 and the maximum of the worse run, taken as the lateness of one
    // change: for lateness spread roughly exponentially, the difference of two
    // is spread alike.
    static JitterDistribution Idle();
    static JitterDistribution Loaded();

    double Quantile(double probability) const;
    // Uses the generator's raw output, which the standard fixes, so a seed
    // gives the same draws with every standard library.
    double Sample(std::mt19937& random) const;

private:
    std::vector<Point> points;
};

// The display's refreshes: a frame is presented at phaseMs + k * periodMs
// after Start, for every whole k.
struct RefreshGrid {
    double periodMs = 1000.0 / 60;
    double phaseMs = 0;

    static RefreshGrid AtRate(double hz, double phaseMs) { return {1000 / hz, phaseMs}; }

    double Presentation(std::int64_t frame) const { return phaseMs + static_cast<double>(frame) * periodMs; }
    // The first frame presented at or after ms.
    std::int64_t FrameAtOrAfter(double ms) const;
    // The frame presented nearest ms (on a tie, the later one).
    std::int64_t NearestFrame(double ms) const;
};

// How long the panel takes to show a flip to the sensor after the frame
// holding it is presented, by direction.
struct PanelResponse {
    double darkToLightMs = 0;
    double lightToDarkMs = 0;
};

// The machine standing still: no thread runs, and neither the display
// server nor the compositor draws, from atMs (after Start) for lengthMs.
struct Stall {
    double atMs = 0;
    double lengthMs = 0;
};

// How often the machine stalls and for how long: stalls come at random (a
// Poisson process) at ratePerSecond, each as long as lengths draws.
class StallPattern {
public:
    StallPattern(double ratePerSecond, JitterDistribution lengths);

    static StallPattern None();
    // As a thread sleeping 1 ms saw it on these virtual machines: about one
    // stall over 10 ms a second, heavy-tailed, the worst near 90 ms.
    static StallPattern Measured();

    double RatePerSecond() const { return rate; }
    // The same lengths, coming ratePerSecond times a second.
    StallPattern AtRate(double ratePerSecond) const { return StallPattern(ratePerSecond, lengths); }
    // The stalls of a stretch of durationMs, in order.
    std::vector<Stall> Draw(double durationMs, std::mt19937& random) const;

private:
    double rate;
    JitterDistribution lengths;
};

// The first instant at or after ms at which the machine runs.
double Resume(std::span<const Stall> stalls, double ms);

enum class Scheduling {
    // Today's worker: each flip requested at its nominal instant plus
    // jitter, shown by the first refresh at or after the request.
    Deadline,
    // The frame callback decides, one period before each presentation,
    // whether the next change is due, as the FramePacer says.
    FramePaced,
    // As FramePaced, but each change due in the frame presented nearest its
    // nominal instant after Start: rounds instants instead of intervals.
    NearestFrame,
};

// Every change of the transmission of steps, as the frame callback gets
// them: per step the change before its pause (flip, status, gauge; whichever
// it has) and the byte's closing flip after it. The first starts the
// transmission.
std::vector<FramePacer::Change> DisplayChanges(std::span<const SignalStep> steps);

// Each flip as the display showed it, and when the program drew it.
struct ShownFlips {
    std::vector<double> presentedMs;
    std::vector<double> drawnMs;
};

// When each flip among changes is drawn and presented. jitterMs holds how
// late each change reaches the display, one per change; during stalls
// nothing is drawn or presented.
ShownFlips ShowFlips(std::span<const FramePacer::Change> changes, std::span<const double> jitterMs,
                     const RefreshGrid& grid, Scheduling scheduling, std::span<const Stall> stalls = {});
// When each flip among changes is presented.
std::vector<double> PresentFlips(std::span<const FramePacer::Change> changes, std::span<const double> jitterMs,
                                 const RefreshGrid& grid, Scheduling scheduling);

// When the light sensor sees each presented flip: its watched point starts
// dark, so the flips turn it light, dark, light, and so on.
std::vector<double> SeenInstants(std::span<const double> presentedMs, const PanelResponse& panel);

// What the device makes of one transmission.
struct Reception {
    std::vector<double> seenMs;
    std::vector<double> intervalErrorsMs;  // seen minus nominal, per pair of consecutive flips
    int misreadIntervals = 0;              // on the other side of the bit threshold than nominal
    bool decoded = false;                  // the whole program, byte for byte
    ShownFlips shown;                      // what the program could know of the flips
};

Reception Receive(std::vector<double> seenMs, std::span<const std::uint32_t> nominalFlipsMs, const Program& program);

// One program's transmission through a simulated display, panel and sensor.
class DisplayModel {
public:
    explicit DisplayModel(Program program);

    const std::vector<FramePacer::Change>& Changes() const { return changes; }
    // One lateness per change.
    std::vector<double> DrawJitter(const JitterDistribution& jitter, std::mt19937& random) const;

    Reception Run(Scheduling scheduling, const RefreshGrid& grid, const PanelResponse& panel,
                  std::span<const double> jitterMs, std::span<const Stall> stalls = {}) const;
    // What the program's verdict makes of a transmission, judging it by the
    // presentation times a compositor reports (Presented) or by the times
    // the drawing was carried out, as a round trip to an X server without
    // a compositor tells (Confirmed).
    std::optional<MisreadRisk> Verdict(const Reception& reception, FlipTimeSource source) const;
    // How long a transmission lasts, Start to the last flip.
    double DurationMs() const { return nominalFlipsMs.empty() ? 0 : nominalFlipsMs.back(); }
    const std::vector<std::uint32_t>& NominalFlipsMs() const { return nominalFlipsMs; }

private:
    Program program;
    std::vector<FramePacer::Change> changes;
    std::vector<std::uint32_t> nominalFlipsMs;
};

}  // namespace brivon
