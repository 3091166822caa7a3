#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "PicturePng.h"
#include "PictureSvg.h"
#include "SequenceFile.h"
#include "SequencePicture.h"
#include "SequenceSheet.h"
#include "SheetPdf.h"
#include "TimeValue.h"

namespace {

using brivon::Sequence;
using brivon::TimeValue;

// The file of a five-output sequence on a day's cycle with changes whole
// seconds spread evenly over its outputs, as the editor writes it.
std::string FileWithChanges(std::int64_t changes) {
    constexpr std::uint32_t kCycleSeconds = 86400;
    Sequence sequence = Sequence::ForDevice(1, TimeValue(kCycleSeconds * 1000));
    std::vector<TimeValue> times[5];
    for (std::int64_t i = 0; i < changes; ++i) {
        const auto second = static_cast<std::uint32_t>(1 + i * (kCycleSeconds - 1) / changes);
        times[i % 5].emplace_back(second * 1000);
    }
    for (std::size_t output = 0; output < 5; ++output) sequence.outputs[output].AssignChanges(times[output]);
    return brivon::WriteSequenceText(sequence);
}

// What `brivon-seq render` does after reading the file: load, lay out and
// write the picture, at the default size or a square of the given side.
template <typename Write>
void Render(benchmark::State& state, Write write) {
    brivon::SetTimeStep(brivon::kSecondStepMs);
    const std::string file = FileWithChanges(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const brivon::PictureSize size = side ? brivon::PictureSize{side, side} : brivon::kDefaultPictureSize;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::istringstream in(file);
        const brivon::ReadResult read = brivon::ReadSequence(in);
        bytes = write(brivon::LayoutPicture(read.value, size));
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["changes"] = static_cast<double>(state.range(0));
    state.counters["side"] = size.width;
    state.counters["picture_bytes"] = static_cast<double>(bytes);
}

void BM_RenderSvg(benchmark::State& state) {
    Render(state, [](const brivon::SequencePicture& picture) { return brivon::PictureSvg(picture).size(); });
}
// Thousands of changes leave bands of a pixel or two at the default size
// (all outline, as in the editor), bands of a few pixels on the largest.
BENCHMARK(BM_RenderSvg)
    ->Args({10, 0})
    ->Args({5000, 0})
    ->Args({50000, 0})
    ->Args({5000, 4096})
    ->Unit(benchmark::kMillisecond);

void BM_RenderPng(benchmark::State& state) {
    Render(state, [](const brivon::SequencePicture& picture) { return brivon::PicturePng(picture).value.size(); });
}
BENCHMARK(BM_RenderPng)
    ->Args({10, 0})
    ->Args({5000, 0})
    ->Args({50000, 0})
    ->Args({5000, 4096})
    ->Unit(benchmark::kMillisecond);

// `brivon-seq render FILE -o SHEET.pdf` after reading the file: the sheet's
// table stops at its last page, so the time follows the changes only as far
// as compiling and listing them.
void BM_RenderSheetPdf(benchmark::State& state) {
    brivon::SetTimeStep(brivon::kSecondStepMs);
    const std::string file = FileWithChanges(state.range(0));
    std::size_t bytes = 0;
    std::size_t pages = 0;
    for (auto _ : state) {
        std::istringstream in(file);
        const brivon::ReadResult read = brivon::ReadSequence(in);
        const brivon::SequenceSheet sheet = brivon::LayoutSheet(read.value, "bench.bvq", brivon::Paper::A4);
        pages = sheet.pages.size();
        bytes = brivon::SheetPdf(sheet).value.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["changes"] = static_cast<double>(state.range(0));
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderSheetPdf)->Arg(10)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
