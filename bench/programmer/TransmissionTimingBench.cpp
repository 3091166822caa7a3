// Timing of the optical transmission as the device sees it: a 30-step
// (126-byte) program sent through the real programming dialog, each flip
// read off the screen through the X server by a light sensor thread. Runs
// once on a quiet machine and once with two processor-bound processes
// beside it, and prints how far each interval is from its nominal length.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/.../programmer_timing_bench [--idle-only|--loaded-only] [--deadline]
//       [--verdicts N]
//
// Paced by the display's frames (the default where the frame clock is
// known), it also prints how many frames apart the flips went out and were
// seen; --deadline sends with the steady clock's deadlines instead.
//
// --verdicts N sends a 38-byte program N times idle and N times with the
// two processes beside it, a stall probe watching each transmission, and
// prints whether the sensor decoded it against what the dialog said (Done
// or Failed): the table of arrived/lost against Done/Failed.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include "LightSensor.h"
#include "Program.h"
#include "ProgrammerTexts.h"
#include "ScreenProgrammer.h"
#include "ScreenProgrammerDialog.h"
#include "Sequence.h"
#include "Signal.h"
#include "StallProbe.h"
#include "TransmissionBench.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

using brivon::bench::LongestProgram;
using brivon::bench::Percentile;

template <class T>
T* FirstChild(const wxWindow* window) {
    for (wxWindow* child : window->GetChildren())
        if (auto* typed = dynamic_cast<T*>(child)) return typed;
    return nullptr;
}

struct Transmission {
    bool completed = false;
    bool failed = false;  // the dialog said "Programming...Failed"
    std::vector<double> stallsMs;
    bool framePaced = false;
    std::vector<brivon::FlipTiming> sentFlips;
    std::vector<LightSensor::Change> changes;
    double clickToFirstFlipMs = 0;
    double readingsPerSecond = 0;
};

// Opens the dialog modally, presses Start and lets the toolkit's own modal
// loop run the transmission undisturbed until "Programming...Done".
Transmission Transmit(wxWindow* parent, const brivon::Program& program, double nominalMs, bool allowFramePacing) {
    Transmission result;
    LightSensor sensor;
    auto* dialog = new brivon::ScreenProgrammerDialog(parent);
    dialog->SetProgram(program);
    dialog->AllowFramePacing(allowFramePacing);
    auto* status = FirstChild<wxStaticText>(dialog);
    auto* panel = FirstChild<brivon::ScreenProgrammer>(dialog);
    Clock::time_point clicked;
    wxTimer watch;
    const auto giveUp = Clock::now() + std::chrono::milliseconds(static_cast<long>(nominalMs) + 60000);
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const bool done = status->GetLabel() == brivon::kDoneStatus;
        const bool failed = status->GetLabel() == brivon::kFailedStatus;
        if (!done && !failed && Clock::now() < giveUp) return;
        watch.Stop();
        result.completed = done;
        result.failed = failed;
        dialog->EndModal(wxID_OK);
    });
    StallProbe probe;
    dialog->CallAfter([&] {
        const wxSize size = panel->GetClientSize();
        sensor.Watch(panel->GetScreenPosition() + wxPoint(size.x / 4, size.y / 2));
        wxCommandEvent click(wxEVT_BUTTON, 0);
        click.SetEventObject(dialog->FindWindow(0));
        clicked = Clock::now();
        dialog->FindWindow(0)->ProcessWindowEvent(click);
        watch.Start(50);
    });
    dialog->ShowModal();
    result.stallsMs = probe.Stalls();
    result.changes = sensor.Stop();
    result.framePaced = dialog->FramePaced();
    result.sentFlips = dialog->SentFlips();
    const double watched = Ms(Clock::now() - sensor.WatchStart()).count();
    result.readingsPerSecond = static_cast<double>(sensor.Readings()) / watched * 1000;
    if (!result.changes.empty())
        result.clickToFirstFlipMs = result.changes.front().atMs - Ms(clicked - sensor.WatchStart()).count();
    delete dialog;
    return result;
}

// The system's 1-minute load average: on a shared machine the figures mean
// little without it.
std::string LoadAverage() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (!file) return "?";
    char text[32] = {};
    const bool read = std::fscanf(file, "%31s", text) == 1;
    std::fclose(file);
    return read ? text : "?";
}

// Paced by frames: how many frames apart the flips went out (by the frame
// clock's times) and were seen (by the sensor, in frames of that period).
void ReportFrames(const Transmission& run, const std::vector<std::uint32_t>& nominal) {
    const std::vector<brivon::FlipTiming>& flips = run.sentFlips;
    if (flips.size() != nominal.size()) {
        std::printf("paced flips %zu, sent %zu: cannot count frames\n", flips.size(), nominal.size());
        return;
    }
    // The refresh period the frame clock reported with each flip.
    std::vector<double> periods;
    for (const brivon::FlipTiming& flip : flips) periods.push_back(flip.framePeriodMs);
    const double period = Percentile(periods, 50);
    // (nominal interval, frames apart) -> count, by frame times and as seen
    std::map<std::pair<std::uint32_t, long>, int> sent;
    std::map<std::pair<std::uint32_t, long>, int> seen;
    double worstOffGrid = 0;
    for (std::size_t i = 1; i < flips.size(); ++i) {
        const std::uint32_t interval = nominal[i] - nominal[i - 1];
        ++sent[{interval, std::lround((flips[i].frameTimeMs - flips[i - 1].frameTimeMs) / period)}];
        if (run.changes.size() != flips.size()) continue;
        const double seenFrames = (run.changes[i].atMs - run.changes[i - 1].atMs) / period;
        ++seen[{interval, std::lround(seenFrames)}];
        worstOffGrid = std::max(worstOffGrid, std::abs(seenFrames - std::round(seenFrames)) * period);
    }
    std::printf("paced by frames of %.3f ms (%.2f Hz)\n", period, 1000 / period);
    for (const auto& [key, count] : sent)
        std::printf("  %3u ms interval: %5d went out %ld frames apart\n", key.first, count, key.second);
    for (const auto& [key, count] : seen)
        std::printf("  %3u ms interval: %5d seen %ld frames apart\n", key.first, count, key.second);
    std::printf("seen interval off whole frames, max %.2f ms\n", worstOffGrid);
    int presented = 0;
    std::vector<double> presentedOffGrid;
    for (std::size_t i = 1; i < flips.size(); ++i) {
        if (!flips[i].presentedMs || !flips[i - 1].presentedMs) continue;
        ++presented;
        const double frames = (*flips[i].presentedMs - *flips[i - 1].presentedMs) / period;
        presentedOffGrid.push_back(std::abs(frames - std::round(frames)) * period);
    }
    std::printf("intervals with both presentation times reported: %d", presented);
    if (presented > 0)
        std::printf(", off whole frames median/max %.3f / %.3f ms", Percentile(presentedOffGrid, 50),
                    Percentile(presentedOffGrid, 100));
    std::printf("\n");
}

void Report(const char* name, const Transmission& run, const brivon::Program& program) {
    const std::vector<brivon::SignalStep> steps = brivon::BuildSignal(program);
    const std::vector<std::uint32_t> nominal = brivon::FlipInstants(steps);
    std::printf("\n== %s, %s ==\n", name, run.framePaced ? "paced by the display's frames" : "deadline schedule");
    if (!run.completed) std::printf("transmission did not complete\n");
    if (run.changes.size() != nominal.size()) {
        std::printf("flips seen %zu, sent %zu: cannot compare\n", run.changes.size(), nominal.size());
        if (run.framePaced) ReportFrames(run, nominal);
        return;
    }
    std::vector<double> errors;
    std::vector<double> beyondResolution;
    std::vector<double> uncertainties;
    double longestShort = 0;
    double shortestLong = 1e9;
    int misread = 0;
    for (std::size_t i = 1; i < nominal.size(); ++i) {
        const double measured = run.changes[i].atMs - run.changes[i - 1].atMs;
        const double expected = nominal[i] - nominal[i - 1];
        const double error = std::abs(measured - expected);
        const double resolution = run.changes[i].uncertaintyMs + run.changes[i - 1].uncertaintyMs;
        errors.push_back(error);
        beyondResolution.push_back(std::max(0.0, error - resolution));
        uncertainties.push_back(run.changes[i].uncertaintyMs);
        if (expected == brivon::kShortIntervalMs) longestShort = std::max(longestShort, measured);
        if (expected == brivon::kLongIntervalMs) shortestLong = std::min(shortestLong, measured);
        if ((measured > brivon::kBitThresholdMs) != (expected > brivon::kBitThresholdMs)) ++misread;
    }
    const double measuredTotal = run.changes.back().atMs - run.changes.front().atMs;
    const double nominalTotal = nominal.back() - nominal.front();
    const auto decoded = brivon::DecodeFlips(ChangeInstants(run.changes));

    std::printf("intervals                      %zu\n", errors.size());
    std::printf("interval error  median/p99/max %.2f / %.2f / %.2f ms\n", Percentile(errors, 50),
                Percentile(errors, 99), Percentile(errors, 100));
    std::printf("  beyond sensor resolution     %.2f / %.2f / %.2f ms\n", Percentile(beyondResolution, 50),
                Percentile(beyondResolution, 99), Percentile(beyondResolution, 100));
    std::printf("sensor: readings/s, +- median/max  %.0f, %.3f / %.3f ms\n", run.readingsPerSecond,
                Percentile(uncertainties, 50), Percentile(uncertainties, 100));
    std::printf("longest 50 ms interval         %.2f ms\n", longestShort);
    std::printf("shortest 100 ms interval       %.2f ms\n", shortestLong);
    std::printf("intervals a device misreads    %d\n", misread);
    std::printf("decoded program                %s\n",
                decoded.ok && decoded.value == program ? "equal, byte for byte" : "DIFFERENT");
    std::printf("first to last flip             %.1f ms, nominal %.1f ms (%+.3f %%)\n", measuredTotal, nominalTotal,
                (measuredTotal - nominalTotal) / nominalTotal * 100);
    std::printf("Start to first flip            %.1f ms, nominal %u ms\n", run.clickToFirstFlipMs, nominal.front());
    if (run.framePaced) ReportFrames(run, nominal);
}

// Processor-bound shell loops beside the transmission, ended by their ids.
class BusyProcesses {
public:
    explicit BusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            char sh[] = "sh";
            char flag[] = "-c";
            char loop[] = "while :; do :; done";
            char* argv[] = {sh, flag, loop, nullptr};
            pid_t pid = 0;
            if (posix_spawnp(&pid, "sh", nullptr, nullptr, argv, environ) == 0) pids.push_back(pid);
        }
    }
    ~BusyProcesses() {
        for (const pid_t pid : pids) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

private:
    std::vector<pid_t> pids;
};

// What the dialog said against what the sensor decoded, over many
// transmissions, with the stalls the probe saw beside each.
class VerdictTable {
public:
    void Add(const char* setting, const Transmission& run, const brivon::Program& program) {
        const std::string sensed = Sensed(run, program);
        const double worst = run.stallsMs.empty() ? 0 : *std::max_element(run.stallsMs.begin(), run.stallsMs.end());
        const char* said = run.completed ? "Done" : run.failed ? "Failed" : "neither";
        std::printf("%-7s %-16s %-7s stalls %2zu, worst %5.1f ms\n", setting, sensed.c_str(), said, run.stallsMs.size(),
                    worst);
        std::fflush(stdout);
        ++counts[{sensed, said}];
        if (run.stallsMs.empty()) {
            ++quiet;
            quietLost += sensed == "lost" ? 1 : 0;
        }
    }
    // Returns whether no lost transmission was said to be Done.
    bool Print() const {
        const auto count = [&](const char* sensed, const char* said) {
            const auto found = counts.find({sensed, said});
            return found == counts.end() ? 0 : found->second;
        };
        std::printf("\n| | said Done | said Failed |\n|---|---:|---:|\n");
        std::printf("| arrived (until a Failed stopped it) | %d | %d (false alarms) |\n", count("arrived", "Done"),
                    count("arrived", "Failed"));
        std::printf("| lost | %d | %d |\n", count("lost", "Done"), count("lost", "Failed"));
        std::printf("| sensor held up | %d | %d |\n", count("sensor held up", "Done"),
                    count("sensor held up", "Failed"));
        std::printf("\nwithout a stall over 10 ms: %d runs, %d of them lost\n", quiet, quietLost);
        return count("lost", "Done") == 0;
    }

private:
    // "arrived" when the sensor read every interval on its side of the
    // threshold (a transmission the dialog stopped early: every interval up
    // to the stop, so that the stop was a false alarm); "lost" when it read
    // one on the wrong side; "sensor held up" when each of those is within
    // the sensor's own uncertainty of the threshold: the sensor, a process
    // of the same machine, was stalled and cannot tell.
    static std::string Sensed(const Transmission& run, const brivon::Program& program) {
        const std::vector<std::uint32_t> nominal = brivon::FlipInstants(brivon::BuildSignal(program));
        if (run.changes.size() > nominal.size() || (run.completed && run.changes.size() != nominal.size()))
            return "lost";
        bool misread = false;
        bool sensorCanTell = false;
        for (std::size_t i = 1; i < run.changes.size(); ++i) {
            const double seen = run.changes[i].atMs - run.changes[i - 1].atMs;
            const bool nominalLong = nominal[i] - nominal[i - 1] > brivon::kBitThresholdMs;
            const bool gap = i % 10 == 0;
            if (gap || (seen > brivon::kBitThresholdMs) == nominalLong) continue;
            misread = true;
            const double uncertainty = run.changes[i].uncertaintyMs + run.changes[i - 1].uncertaintyMs;
            std::printf("    interval %zu: seen %.1f ms (+- %.1f), nominal %u\n", i, seen, uncertainty,
                        nominal[i] - nominal[i - 1]);
            if (std::abs(seen - brivon::kBitThresholdMs) > uncertainty) sensorCanTell = true;
        }
        if (!misread) return "arrived";
        return sensorCanTell ? "lost" : "sensor held up";
    }

    std::map<std::pair<std::string, std::string>, int> counts;
    int quiet = 0;
    int quietLost = 0;
};

}  // namespace

int main(int argc, char** argv) {
    bool idle = true;
    bool loaded = true;
    bool framePacing = true;
    int verdictRuns = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verdicts") == 0 && i + 1 < argc) verdictRuns = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--idle-only") == 0) loaded = false;
        if (std::strcmp(argv[i], "--loaded-only") == 0) idle = false;
        if (std::strcmp(argv[i], "--deadline") == 0) framePacing = false;
    }
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx (is there a display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->CallOnInit();
    {
        LightSensor probe;
        if (!probe.Connected()) {
            std::fprintf(stderr, "cannot read the screen through the X server\n");
            return 1;
        }
    }

    const brivon::Program longest = LongestProgram();
    constexpr std::size_t kVerdictProgramBytes = 38;
    const brivon::Program program =
        verdictRuns > 0 ? brivon::Program(longest.begin(), longest.begin() + kVerdictProgramBytes) : longest;
    const std::vector<brivon::SignalStep> steps = brivon::BuildSignal(program);
    const double nominalMs = steps.back().endsAtMs;
    std::printf("program %zu bytes, %zu flips, nominal transmission %.1f s\n", program.size(),
                brivon::FlipInstants(steps).size(), nominalMs / 1000);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Brivon - Sequencer", wxPoint(0, 0), wxSize(900, 700));
    frame->Show();
    int failures = 0;
    const auto run = [&](const char* name) {
        const std::string loadBefore = LoadAverage();
        const Transmission transmission = Transmit(frame, program, nominalMs, framePacing);
        Report(name, transmission, program);
        std::printf("load average before / after    %s / %s\n", loadBefore.c_str(), LoadAverage().c_str());
        failures += transmission.completed ? 0 : 1;
    };
    if (verdictRuns > 0) {
        VerdictTable table;
        for (int i = 0; i < verdictRuns; ++i)
            table.Add("idle", Transmit(frame, program, nominalMs, framePacing), program);
        {
            BusyProcesses busy(2);
            for (int i = 0; i < verdictRuns; ++i)
                table.Add("loaded", Transmit(frame, program, nominalMs, framePacing), program);
        }
        failures += table.Print() ? 0 : 1;
    } else {
        if (idle) run("idle");
        if (loaded) {
            BusyProcesses busy(2);
            run("two processor-bound processes beside it");
        }
    }
    frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return failures == 0 ? 0 : 1;
}
