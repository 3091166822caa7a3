// The 126-byte program sent through the display model (no display needed):
// at each refresh rate and panel asymmetry, many transmissions with random
// refresh phases and the loaded scheduling jitter, under deadline
// scheduling, frame pacing and nearest-frame rounding side by side. Prints a
// Markdown table and whether frame pacing meets its targets. A second table
// adds the machine's stalls: per refresh rate how many transmissions are
// lost and how many of those the program's verdict catches, judged by
// presentation times and by the X server's confirmations, and how many it
// fails that arrived.
//
//   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBRIVON_BUILD_GUI=OFF -DBRIVON_BUILD_BENCH=ON
//   cmake --build build-release --target display_model_bench && build-release/bench/display_model_bench

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "DisplayModel.h"
#include "Signal.h"
#include "TransmissionBench.h"

namespace {

using brivon::Scheduling;

constexpr double kRatesHz[] = {30, 40, 48, 50, 59.94, 60, 75, 120, 144};
constexpr double kAsymmetriesMs[] = {0, 5, 10};
constexpr double kDarkToLightMs = 2;
constexpr int kRuns = 200;
constexpr std::uint32_t kSeed = 20260613;
constexpr Scheduling kSchedulings[] = {Scheduling::Deadline, Scheduling::FramePaced, Scheduling::NearestFrame};
constexpr std::size_t kFramePaced = 1;

struct Tally {
    long misread = 0;
    long intervals = 0;
    int failed = 0;
    std::vector<double> absoluteErrorsMs;

    void Add(const brivon::Reception& reception) {
        misread += reception.misreadIntervals;
        intervals += static_cast<long>(reception.intervalErrorsMs.size());
        failed += reception.decoded ? 0 : 1;
        for (const double error : reception.intervalErrorsMs) absoluteErrorsMs.push_back(std::abs(error));
    }
    double MisreadPercent() const { return 100.0 * static_cast<double>(misread) / static_cast<double>(intervals); }
};

std::string Misread(const Tally& tally) {
    char text[48];
    std::snprintf(text, sizeof text, "%ld (%.3f %%)", tally.misread, tally.MisreadPercent());
    return text;
}

std::string Errors(const Tally& tally) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f / %.1f", brivon::bench::Percentile(tally.absoluteErrorsMs, 99),
                  brivon::bench::Percentile(tally.absoluteErrorsMs, 100));
    return text;
}

// Transmissions through a stalling machine, judged as the program judges
// them; returns whether every lost one was caught at the safe rates.
bool PrintStallTable(const brivon::Program& longest, std::mt19937& random) {
    using brivon::FlipTimeSource;
    constexpr double kStallRatesHz[] = {24, 30, 60, 144};
    constexpr Scheduling kStallSchedulings[] = {Scheduling::Deadline, Scheduling::FramePaced};
    constexpr FlipTimeSource kSources[] = {FlipTimeSource::Presented, FlipTimeSource::Confirmed};
    // A 38-byte program, 30 s to send; stalls as often as the probe saw them
    // on a bad day and ten times less often.
    constexpr std::size_t kStallProgramBytes = 38;
    constexpr double kStallsPerSecond[] = {1.0, 0.1};
    const brivon::DisplayModel model(brivon::Program(longest.begin(), longest.begin() + kStallProgramBytes));
    const brivon::JitterDistribution jitter = brivon::JitterDistribution::Loaded();
    // The panel darkening the whole 10 ms more slowly than it lightens.
    const brivon::PanelResponse panel{kDarkToLightMs, kDarkToLightMs + 10};
    std::printf(
        "\nwith stalls of 10 to 90 ms (median 16 ms); %zu-byte program; loaded jitter; panel 10 ms slower to dark; "
        "%d runs per row\n\n",
        kStallProgramBytes, kRuns);
    std::printf(
        "| stalls | refresh | scheduling | lost | caught (presented) | caught (confirmed) | "
        "false alarms (presented) | false alarms (confirmed) |\n|---:|---:|---|---:|---:|---:|---:|---:|\n");
    bool allCaught = true;
    for (const double perSecond : kStallsPerSecond) {
        const brivon::StallPattern stalls = brivon::StallPattern::Measured().AtRate(perSecond);
        for (const double hz : kStallRatesHz) {
            for (const Scheduling scheduling : kStallSchedulings) {
                int lost = 0;
                int caught[std::size(kSources)] = {};
                int falseAlarms[std::size(kSources)] = {};
                int arrived = 0;
                for (int run = 0; run < kRuns; ++run) {
                    const double periodMs = 1000 / hz;
                    const brivon::RefreshGrid grid{periodMs, periodMs * static_cast<double>(random()) / 4294967296.0};
                    const std::vector<double> jitterMs = model.DrawJitter(jitter, random);
                    const std::vector<brivon::Stall> drawn = stalls.Draw(model.DurationMs(), random);
                    const brivon::Reception reception = model.Run(scheduling, grid, panel, jitterMs, drawn);
                    lost += reception.decoded ? 0 : 1;
                    arrived += reception.decoded ? 1 : 0;
                    for (std::size_t s = 0; s < std::size(kSources); ++s) {
                        const bool failed = model.Verdict(reception, kSources[s]).has_value();
                        caught[s] += !reception.decoded && failed ? 1 : 0;
                        falseAlarms[s] += reception.decoded && failed ? 1 : 0;
                    }
                }
                std::printf("| %g/s | %g Hz | %s | %d | %d | %d | %d of %d | %d of %d |\n", perSecond, hz,
                            scheduling == Scheduling::Deadline ? "deadline" : "frame-paced", lost, caught[0], caught[1],
                            falseAlarms[0], arrived, falseAlarms[1], arrived);
                // A confirmation tells when the X server drew a flip, not when
                // the display showed it: under deadlines the refresh that shows
                // it comes up to a frame later, unseen.
                const bool confirmedFollowsTheDisplay = scheduling == Scheduling::FramePaced;
                if (hz >= brivon::kLowestSafeRefreshHz &&
                    (caught[0] < lost || (confirmedFollowsTheDisplay && caught[1] < lost)))
                    allCaught = false;
            }
        }
    }
    std::printf(
        "\nthe verdict, every lost transmission caught from %g Hz up (by presentation times; by confirmations "
        "where paced by the display's frames): %s\n",
        brivon::kLowestSafeRefreshHz, allCaught ? "holds" : "MISSED");
    return allCaught;
}

}  // namespace

int main() {
    const brivon::Program program = brivon::bench::LongestProgram();
    const brivon::DisplayModel model(program);
    const brivon::JitterDistribution jitter = brivon::JitterDistribution::Loaded();
    std::printf("program %zu bytes, %zu flips; %d runs per row, refresh phase uniform over a frame, seed %u;\n",
                program.size(), brivon::FlipInstants(brivon::BuildSignal(program)).size(), kRuns, kSeed);
    std::printf(
        "loaded jitter (median / p99 / max late %.2f / %.2f / %.2f ms); panel to light %.0f ms, to dark %.0f ms "
        "+ asymmetry\n\n",
        jitter.Quantile(0.5), jitter.Quantile(0.99), jitter.Quantile(1), kDarkToLightMs, kDarkToLightMs);
    std::printf(
        "| refresh | asymmetry | deadline: misread | failed | error p99 / max | frame-paced: misread | failed | "
        "error p99 / max | nearest frame: misread | failed | error p99 / max |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");

    std::mt19937 random(kSeed);
    std::vector<std::string> misreadsFrom40Hz;
    std::vector<std::string> p99AboveTargetAt60Hz;
    for (const double hz : kRatesHz) {
        for (const double asymmetryMs : kAsymmetriesMs) {
            const brivon::PanelResponse panel{kDarkToLightMs, kDarkToLightMs + asymmetryMs};
            Tally tallies[std::size(kSchedulings)];
            for (int run = 0; run < kRuns; ++run) {
                const double periodMs = 1000 / hz;
                const brivon::RefreshGrid grid{periodMs, periodMs * static_cast<double>(random()) / 4294967296.0};
                const std::vector<double> jitterMs = model.DrawJitter(jitter, random);
                for (std::size_t s = 0; s < std::size(kSchedulings); ++s)
                    tallies[s].Add(model.Run(kSchedulings[s], grid, panel, jitterMs));
            }
            std::printf("| %g Hz | %g ms", hz, asymmetryMs);
            for (const Tally& tally : tallies)
                std::printf(" | %s | %d | %s ms", Misread(tally).c_str(), tally.failed, Errors(tally).c_str());
            std::printf(" |\n");

            const Tally& paced = tallies[kFramePaced];
            char row[48];
            std::snprintf(row, sizeof row, "%g Hz, %g ms", hz, asymmetryMs);
            if (hz >= 40 && paced.misread > 0) misreadsFrom40Hz.push_back(row);
            if (hz == 60 && brivon::bench::Percentile(paced.absoluteErrorsMs, 99) > asymmetryMs + 1)
                p99AboveTargetAt60Hz.push_back(row);
        }
    }

    const auto verdict = [](const char* target, const std::vector<std::string>& misses) {
        std::printf("\nframe pacing, %s: %s", target, misses.empty() ? "holds" : "MISSED at");
        for (const std::string& miss : misses) std::printf(" [%s]", miss.c_str());
    };
    verdict("no misread interval from 40 Hz up", misreadsFrom40Hz);
    verdict("p99 error at 60 Hz within asymmetry + 1 ms", p99AboveTargetAt60Hz);
    std::printf("\n");
    const bool stallsCaught = PrintStallTable(program, random);
    return misreadsFrom40Hz.empty() && p99AboveTargetAt60Hz.empty() && stallsCaught ? 0 : 1;
}
