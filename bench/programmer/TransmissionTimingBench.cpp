// Timing of the optical transmission as the device sees it: a 30-step
// (126-byte) program sent through the real programming dialog, each flip
// read off the screen through the X server by a light sensor thread. Runs
// once on a quiet machine and once with two processor-bound processes
// beside it, and prints how far each interval is from its nominal length.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/.../programmer_timing_bench [--idle-only|--loaded-only] [--deadline]
//       [--verdicts N [--disturbances-only]]
//
// Paced by the display's frames (the default where the frame clock is
// known), it also prints how many frames apart the flips went out and were
// seen; --deadline sends with the steady clock's deadlines instead.
//
// --verdicts N sends a 38-byte program N times idle and N times with the
// two processes beside it, a stall probe watching each transmission, and
// prints whether the sensor decoded it against what the dialog said (Done
// or Failed): the table of arrived/lost against Done/Failed, one row per
// setting: idle; with the two processes, the panel's threads raised while
// sending (as the dialog asks) and not; and with the X server's screen
// saver set to 5 s (a transmission during which it turned on counts as
// lost: the sensor reads the frame buffer, which the saver leaves as it is).
// It then sends it N times under each disturbance of the desktop, made by
// another X client 2 s into the bytes: an override-redirect window (as
// notification popups are) over the panel for 0.3 s and for 1.5 s, the
// dialog moved off the screen for 1.5 s, and the dialog unmapped (as a
// window manager minimises it) for 0.2 s; it prints, row by row, how many
// a stall had failed before the disturbance, how many arrived and were
// said Done, were said Failed (with which sentence), and were lost and
// said Done. --disturbances-only runs only these rows.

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

#include "DesktopDisturbance.h"
#include "LightSensor.h"
#include "Program.h"
#include "ProgrammerTexts.h"
#include "ScreenProgrammer.h"
#include "ScreenProgrammerDialog.h"
#include "ScreenSaverState.h"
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

// When another X client disturbs a transmission: 2 s into the bytes, after
// the 3 s countdown. Early, so that on a machine that stalls now and then
// the transmission is still running.
constexpr int kDisturbanceAfterStartMs = 5000;

// What another X client does to the dialog in the middle of a transmission.
struct Disturbance {
    const char* name;
    enum class Kind { PopupOverThePanel, MovedOffTheScreen, Unmapped } kind;
    int forMs;
};

struct Transmission {
    bool completed = false;
    bool failed = false;  // the dialog said "Programming...Failed"
    wxString sentence;    // under it
    // Failed already (the machine stalled) when the disturbance was due:
    // the desktop was not disturbed.
    bool failedBeforeDisturbance = false;
    bool saverTurnedOn = false;
    std::vector<double> stallsMs;
    bool framePaced = false;
    std::vector<brivon::FlipTiming> sentFlips;
    std::vector<LightSensor::Change> changes;
    double clickToFirstFlipMs = 0;
    double readingsPerSecond = 0;
};

// Opens the dialog modally, presses Start and lets the toolkit's own modal
// loop run the transmission undisturbed until "Programming...Done".
// With a saver, notes whether it turned on while the dialog was open.
Transmission Transmit(wxWindow* parent, const brivon::Program& program, double nominalMs, bool allowFramePacing,
                      const Disturbance* disturbance = nullptr, bool askPriority = true,
                      brivon::XScreenSaver* saver = nullptr) {
    Transmission result;
    LightSensor sensor;
    auto* dialog = new brivon::ScreenProgrammerDialog(parent);
    dialog->SetProgram(program);
    dialog->AllowFramePacing(allowFramePacing);
    dialog->AskPriority(askPriority);
    auto* status = FirstChild<wxStaticText>(dialog);
    auto* panel = FirstChild<brivon::ScreenProgrammer>(dialog);
    Clock::time_point clicked;
    wxTimer watch;
    const auto giveUp = Clock::now() + std::chrono::milliseconds(static_cast<long>(nominalMs) + 60000);
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        result.saverTurnedOn = result.saverTurnedOn || (saver && saver->On());
        const bool done = status->GetLabel() == brivon::kDoneStatus;
        const bool failed = status->GetLabel() == brivon::kFailedStatus;
        if (!done && !failed && Clock::now() < giveUp) return;
        watch.Stop();
        result.completed = done;
        result.failed = failed;
        if (const auto* notice = dynamic_cast<wxStaticText*>(status->GetNextSibling()); notice && notice->IsShown())
            result.sentence = notice->GetLabel();
        dialog->EndModal(wxID_OK);
    });
    // Half way through the transmission, from another connection to the X
    // server; undone after its time.
    DesktopDisturbance other;
    wxPoint home;
    wxTimer disturb;
    wxTimer undo;
    disturb.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        result.failedBeforeDisturbance = status->GetLabel() == brivon::kFailedStatus;
        const unsigned long window = other.WindowTitled(dialog->GetTitle().utf8_string());
        if (window == 0 || result.failedBeforeDisturbance) return;
        home = dialog->GetScreenPosition();
        const wxRect area = panel->GetScreenRect();
        switch (disturbance->kind) {
            case Disturbance::Kind::PopupOverThePanel:
                other.ShowPopup(wxRect(area.x + area.width / 4 - 150, area.y + area.height / 2 - 40, 300, 80));
                break;
            case Disturbance::Kind::MovedOffTheScreen:
                other.Move(window, wxPoint(wxGetDisplaySize().x - 20, home.y));
                break;
            case Disturbance::Kind::Unmapped: other.Unmap(window); break;
        }
        undo.StartOnce(disturbance->forMs);
    });
    undo.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const unsigned long window = other.WindowTitled(dialog->GetTitle().utf8_string());
        switch (disturbance->kind) {
            case Disturbance::Kind::PopupOverThePanel: other.HidePopup(); break;
            case Disturbance::Kind::MovedOffTheScreen: other.Move(window, home); break;
            case Disturbance::Kind::Unmapped: other.Map(window); break;
        }
    });
    StallProbe probe;
    dialog->CallAfter([&] {
        const wxSize size = panel->GetClientSize();
        sensor.Watch(panel->GetScreenPosition() + wxPoint(size.x / 4, size.y / 2));
        wxCommandEvent click(wxEVT_BUTTON, 0);
        click.SetEventObject(dialog->FindWindow(0));
        // The user's click on Start is input: it turns the saver off.
        if (saver) saver->Reset();
        clicked = Clock::now();
        dialog->FindWindow(0)->ProcessWindowEvent(click);
        watch.Start(50);
        if (disturbance) disturb.StartOnce(kDisturbanceAfterStartMs);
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
    void Add(const std::string& setting, const Transmission& run, const brivon::Program& program) {
        const std::string sensed = Sensed(run, program);
        const double worst = run.stallsMs.empty() ? 0 : *std::max_element(run.stallsMs.begin(), run.stallsMs.end());
        const char* said = run.completed ? "Done" : run.failed ? "Failed" : "neither";
        std::printf("%-36s %-16s %-7s stalls %2zu, worst %5.1f ms%s\n", setting.c_str(), sensed.c_str(), said,
                    run.stallsMs.size(), worst, run.saverTurnedOn ? ", the saver turned on" : "");
        std::fflush(stdout);
        if (std::find(settings.begin(), settings.end(), setting) == settings.end()) settings.push_back(setting);
        Row& row = rows[setting];
        ++row.counts[{sensed, said}];
        if (run.stallsMs.empty()) {
            ++row.quiet;
            row.quietLost += sensed == "lost" ? 1 : 0;
        }
    }
    // Returns whether no lost transmission was said to be Done.
    bool Print() const {
        std::printf(
            "\n| setting | runs | arrived, said Done | arrived, said Failed (false alarm) | lost, said Failed | "
            "lost, said Done | sensor held up | runs without a stall over 10 ms (lost) |\n"
            "|---|---:|---:|---:|---:|---:|---:|---:|\n");
        bool noneLostSaidDone = true;
        for (const std::string& setting : settings) {
            const Row& row = rows.at(setting);
            const auto count = [&](const char* sensed, const char* said) {
                const auto found = row.counts.find({sensed, said});
                return found == row.counts.end() ? 0 : found->second;
            };
            int runs = 0;
            for (const auto& [kind, n] : row.counts) runs += n;
            std::printf("| %s | %d | %d | %d | %d | %d | %d | %d (%d) |\n", setting.c_str(), runs,
                        count("arrived", "Done"), count("arrived", "Failed"), count("lost", "Failed"),
                        count("lost", "Done"), count("sensor held up", "Done") + count("sensor held up", "Failed"),
                        row.quiet, row.quietLost);
            noneLostSaidDone = noneLostSaidDone && count("lost", "Done") == 0;
        }
        return noneLostSaidDone;
    }

    // "arrived" when the sensor read every interval on its side of the
    // threshold (a transmission the dialog stopped early: every interval up
    // to the stop, so that the stop was a false alarm); "lost" when it read
    // one on the wrong side; "sensor held up" when each of those is within
    // the sensor's own uncertainty of the threshold: the sensor, a process
    // of the same machine, was stalled and cannot tell.
    static std::string Sensed(const Transmission& run, const brivon::Program& program) {
        if (run.saverTurnedOn) return "lost";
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

private:
    struct Row {
        std::map<std::pair<std::string, std::string>, int> counts;
        int quiet = 0;
        int quietLost = 0;
    };
    std::vector<std::string> settings;  // in the order they ran
    std::map<std::string, Row> rows;
};

// The kind of sentence under "Programming...Failed": its words before the
// first number.
std::string SentenceKind(const wxString& sentence) {
    const std::string text = sentence.utf8_string();
    for (const char* format : {brivon::kFailureSentence, brivon::kScreenDarkSentence, brivon::kWindowHiddenSentence,
                               brivon::kCoveredSentence, brivon::kOffScreenSentence, brivon::kNotShownSentence}) {
        const std::string start(format, std::strstr(format, " %d"));
        if (text.rfind(start, 0) == 0) return "\"" + start + "\"";
    }
    return text.empty() ? "no sentence" : "\"" + text + "\"";
}

// Sent under each disturbance: what arrived and what the dialog said.
class DisturbanceTable {
public:
    void Add(const Disturbance& disturbance, const Transmission& run, const std::string& sensed) {
        Row& row = rows[disturbance.name];
        const char* said = run.completed ? "Done" : run.failed ? "Failed" : "neither";
        std::printf("%-40s %-16s %-7s %s%s\n", disturbance.name, sensed.c_str(), said,
                    run.failed ? SentenceKind(run.sentence).c_str() : "",
                    run.failedBeforeDisturbance ? " (before the disturbance)" : "");
        std::fflush(stdout);
        ++row.runs;
        if (run.failedBeforeDisturbance) {
            ++row.failedBefore;
            return;
        }
        if (run.completed && sensed == "arrived") ++row.arrivedDone;
        if (run.completed && sensed == "lost") ++row.lostDone;
        if (run.completed && sensed == "sensor held up") ++row.sensorHeldUpDone;
        if (run.failed) ++row.failed[SentenceKind(run.sentence)];
        if (!run.completed && !run.failed) ++row.neither;
    }
    // Returns whether no lost transmission was said to be Done.
    bool Print() const {
        std::printf(
            "\n| disturbance, 2 s into the bytes | runs | failed by a stall before it | arrived, said Done | "
            "said Failed (sentence) | lost, said Done |\n|---|---:|---:|---:|---|---:|\n");
        bool sound = true;
        for (const auto& [name, row] : rows) {
            std::string failed;
            for (const auto& [kind, count] : row.failed)
                failed += (failed.empty() ? "" : "; ") + std::to_string(count) + " " + kind;
            if (row.sensorHeldUpDone > 0)
                failed +=
                    (failed.empty() ? "" : "; ") + std::to_string(row.sensorHeldUpDone) + " said Done, sensor held up";
            if (row.neither > 0) failed += (failed.empty() ? "" : "; ") + std::to_string(row.neither) + " neither";
            std::printf("| %s | %d | %d | %d | %s | %d |\n", name.c_str(), row.runs, row.failedBefore, row.arrivedDone,
                        failed.empty() ? "0" : failed.c_str(), row.lostDone);
            sound = sound && row.lostDone == 0;
        }
        return sound;
    }

private:
    struct Row {
        int runs = 0;
        int failedBefore = 0;
        int arrivedDone = 0;
        int lostDone = 0;
        int sensorHeldUpDone = 0;
        int neither = 0;
        std::map<std::string, int> failed;
    };
    std::map<std::string, Row> rows;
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
        if (std::strcmp(argv[i], "--disturbances-only") == 0) idle = loaded = false;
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
        if (idle || loaded) {
            VerdictTable table;
            for (int i = 0; i < verdictRuns && idle; ++i)
                table.Add("idle", Transmit(frame, program, nominalMs, framePacing), program);
            if (loaded) {
                // Taken in turns, so that both settings meet the same spells of
                // the machine.
                BusyProcesses busy(2);
                for (int i = 0; i < verdictRuns; ++i) {
                    table.Add("two busy processes, priority asked",
                              Transmit(frame, program, nominalMs, framePacing, nullptr, true), program);
                    table.Add("two busy processes, priority not asked",
                              Transmit(frame, program, nominalMs, framePacing, nullptr, false), program);
                }
            }
            if (idle) {
                constexpr int kSaverSeconds = 5;
                brivon::XScreenSaver saver(kSaverSeconds);
                for (int i = 0; i < verdictRuns; ++i)
                    table.Add("screen saver at 5 s",
                              Transmit(frame, program, nominalMs, framePacing, nullptr, true, &saver), program);
            }
            failures += table.Print() ? 0 : 1;
        }
        using Kind = Disturbance::Kind;
        const Disturbance disturbances[] = {
            {"popup over the panel for 0.3 s", Kind::PopupOverThePanel, 300},
            {"popup over the panel for 1.5 s", Kind::PopupOverThePanel, 1500},
            {"dialog moved off the screen for 1.5 s", Kind::MovedOffTheScreen, 1500},
            {"dialog minimised (unmapped) for 0.2 s", Kind::Unmapped, 200},
        };
        DisturbanceTable disturbed;
        for (const Disturbance& disturbance : disturbances) {
            for (int i = 0; i < verdictRuns; ++i) {
                const Transmission sent = Transmit(frame, program, nominalMs, framePacing, &disturbance);
                disturbed.Add(disturbance, sent, VerdictTable::Sensed(sent, program));
            }
        }
        failures += disturbed.Print() ? 0 : 1;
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
