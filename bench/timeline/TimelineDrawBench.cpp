/*
 * Times how long one sequencer output row takes to draw its timeline into an off-screen bitmap,
 * measured once against the number of changes at a height of 600 and once against the height at
 * 100000 changes. Each case builds a one-output document, places the row in a frame that is never
 * shown, and repeats DrawTimeline on a memory DC. main must start wx before any case runs, because
 * the rows are real windows.
 */
#include <cstdio>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/app.h>

#include "SequencerOutput.h"
#include "StateColours.h"
#include "ToolkitColour.h"

namespace {

// A row of the given height with changes every two seconds of a cycle that
// holds them all.
void DrawRow(benchmark::State& state, int changeCount, int height) {
    // With 10 changes the cycle is 22000 ms and the changes fall at 2000 to 20000 ms, so the last
    // change stays inside the cycle.
    const auto cycleMs = static_cast<std::uint32_t>(changeCount + 1) * 2000;
    auto sequence = brivon::Sequence::ForDevice(0, brivon::TimeValue(cycleMs));
    std::vector<brivon::TimeValue> times;
    for (int i = 1; i <= changeCount; ++i) times.emplace_back(static_cast<std::uint32_t>(i) * 2000);
    sequence.outputs[0].AssignChanges(std::move(times));
    brivon::SequenceDocument document;
    document.Open(std::move(sequence), "");
    document.Select(0, changeCount / 2);

    auto* parent = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* row = new brivon::SequencerOutput(parent, document, 0, brivon::ToolkitColour(brivon::state_colour::kOn),
                                            brivon::ToolkitColour(brivon::state_colour::kOff));
    row->SetMinSize(wxDefaultSize);
    row->SetSize(75, height);

    wxBitmap bitmap(row->GetSize());
    wxMemoryDC dc(bitmap);
    // Only the draw call is timed; building the document and the window stays outside the loop.
    for (auto _ : state) row->DrawTimeline(dc);
    state.counters["changes"] = changeCount;
    state.counters["height"] = height;
    parent->Destroy();
}

void BM_DrawByChangeCount(benchmark::State& state) { DrawRow(state, static_cast<int>(state.range(0)), 600); }
BENCHMARK(BM_DrawByChangeCount)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DrawByHeight(benchmark::State& state) { DrawRow(state, 100000, static_cast<int>(state.range(0))); }
BENCHMARK(BM_DrawByHeight)->Arg(250)->Arg(600)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx (is there a display?)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
