/*
 * Measures reading, compiling, and reading then compiling sequence files as the change count grows
 * from 1,000 to 100,000 by factors of ten, fitting a complexity curve to each benchmark.
 * SequenceWithChanges builds the sequence in memory, and WriteSequenceText turns it into the text
 * that Load and BM_LoadAndCompile parse from a fresh stream on every iteration. ShuffledText
 * scrambles the change lines so that reading out-of-order input is timed too. main sets the
 * whole-second time step before any benchmark runs, so every one of them reads and writes under
 * that step.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Program.h"
#include "SequenceFile.h"
#include "TimeValue.h"

namespace {

using brivon::Sequence;
using brivon::TimeValue;

// 4,000,000 s is 4,000,000,000 ms, which is still below the uint32 limit of 4,294,967,295, so
// kCycleSeconds * 1000 does not wrap.
constexpr std::uint32_t kCycleSeconds = 4000000;

// A 4-output sequence with changes distinct whole seconds spread over its
// outputs, as the editor writes it.
Sequence SequenceWithChanges(std::int64_t changes) {
    Sequence sequence = Sequence::ForDevice(0, TimeValue(kCycleSeconds * 1000));
    std::mt19937 random(1);
    std::vector<TimeValue> times[4];
    for (std::int64_t i = 0; i < changes; ++i) {
        // Because i is 64-bit, the product cannot overflow. The seconds rise strictly within
        // 1..kCycleSeconds-1. For example, with 1,000 changes, i=0 gives 1, i=1 gives 4000, and
        // i=999 gives 3996000.
        const auto second = static_cast<std::uint32_t>(1 + i * (kCycleSeconds - 1) / changes);
        // The fixed seed gives the same spread over the four outputs on every run. Each output's
        // list stays ascending because i only grows.
        times[random() % 4].emplace_back(second * 1000);
    }
    for (std::size_t output = 0; output < 4; ++output) sequence.outputs[output].AssignChanges(times[output]);
    return sequence;
}

// The same file with its change lines shuffled within each output.
std::string ShuffledText(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::mt19937 random(2);
    for (auto begin = lines.begin(); begin != lines.end();) {
        // This finds the next run of consecutive "<insert" lines and shuffles only within it. Once
        // no such line is left, begin and end are both lines.end(), the shuffle is empty, and the
        // loop stops.
        begin = std::find_if(begin, lines.end(), [](const std::string& l) { return l.find("<insert") != l.npos; });
        const auto end =
            std::find_if(begin, lines.end(), [](const std::string& l) { return l.find("<insert") == l.npos; });
        std::shuffle(begin, end, random);
        begin = end;
    }
    std::string shuffled;
    for (const std::string& line : lines) shuffled += line + "\n";
    return shuffled;
}

void Load(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        std::istringstream in(text);
        brivon::ReadResult result = brivon::ReadSequence(in);
        // A read failure marks this benchmark as failed, with the reader's own message.
        if (!result.ok) state.SkipWithError(result.failure.Message().c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
    // Items are changes per iteration and bytes are the file's length, so the rates compare across
    // sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_LoadSequence(benchmark::State& state) {
    Load(state, brivon::WriteSequenceText(SequenceWithChanges(state.range(0))));
}

void BM_LoadShuffledSequence(benchmark::State& state) {
    Load(state, ShuffledText(brivon::WriteSequenceText(SequenceWithChanges(state.range(0)))));
}

void BM_CompileProgram(benchmark::State& state) {
    const Sequence sequence = SequenceWithChanges(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(brivon::CompileProgram(sequence));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadAndCompile(benchmark::State& state) {
    const std::string text = brivon::WriteSequenceText(SequenceWithChanges(state.range(0)));
    for (auto _ : state) {
        std::istringstream in(text);
        const brivon::ReadResult result = brivon::ReadSequence(in);
        benchmark::DoNotOptimize(brivon::CompileProgram(result.value));
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadSequence)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadShuffledSequence)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_CompileProgram)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadAndCompile)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char** argv) {
    brivon::SetTimeStep(brivon::kSecondStepMs);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
