#include "TransmissionVerdict.h"

#include <algorithm>
#include <cmath>

#include "Signal.h"

namespace brivon {

namespace {

constexpr auto kFlipsPerByte = static_cast<std::size_t>(kStepsPerByte);

// How late the program's own time of a flip may be, by source: a
// compositor's presentation timestamps wobble by a millisecond or two; the
// answer to a round trip comes back within a few milliseconds of the
// drawing on a responsive display server; a drawing alone says nothing of
// how long the display server took to carry it out.
double TimeAccuracyMs(FlipTimeSource source) {
    switch (source) {
        case FlipTimeSource::Presented: return 2;
        case FlipTimeSource::Confirmed: return 3;
        case FlipTimeSource::Drawn: break;
    }
    return 5;
}

}  // namespace

bool FlipTiming::Has(FlipTimeSource source) const {
    switch (source) {
        case FlipTimeSource::Presented: return presentedMs.has_value();
        case FlipTimeSource::Confirmed: return confirmedMs.has_value();
        case FlipTimeSource::Drawn: break;
    }
    return true;
}

double FlipTiming::At(FlipTimeSource source) const {
    if (source == FlipTimeSource::Presented && presentedMs) return *presentedMs;
    if (source == FlipTimeSource::Confirmed && confirmedMs) return *confirmedMs;
    return drawnMs;
}

FlipTimeSource FlipTiming::Best() const {
    if (presentedMs) return FlipTimeSource::Presented;
    if (confirmedMs) return FlipTimeSource::Confirmed;
    return FlipTimeSource::Drawn;
}

double MisreadMarginMs(FlipTimeSource source) { return kPanelDarkeningMs + TimeAccuracyMs(source); }

int MisreadRisk::HeldUpMs() const {
    return std::max(1, static_cast<int>(std::lround(std::abs(measuredMs - static_cast<double>(nominalMs)))));
}

std::optional<MisreadRisk> FindMisreadRisk(std::span<const FlipTiming> flips, std::size_t from, std::size_t byteCount) {
    for (std::size_t i = std::max<std::size_t>(from, 1); i < flips.size(); ++i) {
        const FlipTiming& before = flips[i - 1];
        const FlipTiming& after = flips[i];
        // Both ends measured alike: times from different sources differ by
        // the display's own delay, which is unknown.
        const FlipTimeSource source = std::max(before.Best(), after.Best());
        const double measured = after.At(source) - before.At(source);
        const double margin = MisreadMarginMs(source);
        const std::uint32_t nominal = after.nominalMs - before.nominalMs;
        const bool gap = i % kFlipsPerByte == 0;
        const double threshold = kBitThresholdMs;
        // Every interval keeps its flips apart, or the sensor sees neither;
        // a bit stays on its side of the threshold; a gap may be longer.
        bool clear = measured >= margin;
        if (!gap && nominal > threshold) clear = clear && measured >= threshold + margin;
        if (!gap && nominal <= threshold) clear = clear && measured <= threshold - margin;
        if (!clear) return MisreadRisk{i, i / kFlipsPerByte, byteCount, measured, nominal, source, std::nullopt};
    }
    return std::nullopt;
}

void TransmissionVerdict::Begin(std::size_t bytes) {
    byteCount = bytes;
    flips.clear();
    flips.reserve(bytes * kFlipsPerByte);
    settled = 0;
    risk.reset();
}

std::size_t TransmissionVerdict::AddFlip(const FlipTiming& flip) {
    flips.push_back(flip);
    return flips.size() - 1;
}

std::optional<MisreadRisk> TransmissionVerdict::Settle(std::size_t count) {
    count = std::min(count, flips.size());
    if (count <= settled || risk) return std::nullopt;
    risk = FindMisreadRisk(std::span<const FlipTiming>(flips).first(count), settled, byteCount);
    settled = count;
    return risk;
}

std::optional<MisreadRisk> TransmissionVerdict::NoteHidden(HidingCause cause) {
    const std::size_t total = byteCount * kFlipsPerByte;
    if (risk || flips.empty() || byteCount == 0 || settled >= total) return std::nullopt;
    // The interval after flip n - 1 belongs to the byte of flip n; after the
    // last flip, the screen still has to show it until it is settled.
    const std::size_t interval = std::min(flips.size(), total - 1);
    MisreadRisk hiddenRisk;
    hiddenRisk.interval = interval;
    hiddenRisk.byteIndex = interval / kFlipsPerByte;
    hiddenRisk.byteCount = byteCount;
    hiddenRisk.source = flips.back().Best();
    hiddenRisk.hidden = cause;
    risk = hiddenRisk;
    return risk;
}

bool TransmissionVerdict::AllClear() const {
    return !risk && settled == byteCount * kFlipsPerByte && flips.size() == settled;
}

}  // namespace brivon
