/*
 * Builds the steps the worker plays and takes the nominal flip instants from them. It also decodes
 * flip instants back into bytes as the device reads them. BuildSignal adds up the pauses into each
 * step's endsAtMs, and FlipInstants reads the flips off those ends. The instants of a built
 * signal, as doubles, decode to the same program. For the program {0x01} the countdown ends at
 * 3000 and the flips fall at 3050, 3100, 3200, then every 50 ms up to 3550.
 */
#include "Signal.h"

namespace brivon {

namespace {

constexpr int kCountdownSteps = 3;
constexpr int kStartPulseStep = 1;
constexpr int kFirstBitStep = 2;

}  // namespace

std::vector<SignalStep> BuildSignal(std::span<const std::uint8_t> program) {
    std::vector<SignalStep> steps;
    steps.reserve(kCountdownSteps + kStepsPerByte * program.size());
    std::uint32_t elapsedMs = 0;
    auto add = [&steps, &elapsedMs](SignalStep step) {
        elapsedMs += step.pauseMs;
        step.endsAtMs = elapsedMs;
        steps.push_back(std::move(step));
    };

    for (int remaining = kCountdownSteps; remaining >= 1; --remaining) {
        SignalStep step;
        // Negative counters mark the countdown: -3, -2, -1 for 3, 2, 1 seconds left.
        step.counter = -remaining;
        step.status = TransmissionStatus{TransmissionStatus::Kind::Countdown, remaining};
        // Only the first countdown step sets progress, putting the gauge back to 0 before a new
        // transmission.
        if (remaining == kCountdownSteps) step.progress = 0;
        step.pauseMs = kCountdownStepMs;
        add(std::move(step));
    }

    int progress = 0;
    for (std::size_t byteIndex = 0; byteIndex < program.size(); ++byteIndex) {
        const std::uint8_t byte = program[byteIndex];
        for (int counter = 0; counter < kStepsPerByte; ++counter) {
            SignalStep step;
            step.counter = counter;
            step.byteIndex = byteIndex;
            if (counter == 0 && byteIndex == 0) step.status = TransmissionStatus{TransmissionStatus::Kind::Programming};
            // Progress counts every byte step, from 1 up to ten times the program's size.
            step.progress = ++progress;
            // The gap before a byte is the only step that does not flip.
            step.flipBefore = counter >= kStartPulseStep;
            // Counter 2 carries bit 0, so bits go out least significant first; a 1 pauses 100 ms
            // and a 0 pauses 50 ms.
            const bool oneBit = counter >= kFirstBitStep && ((byte >> (counter - kFirstBitStep)) & 1u) != 0;
            step.pauseMs = oneBit ? kLongIntervalMs : kShortIntervalMs;
            // The byte's tenth flip closes its last bit.
            step.flipAfter = counter == kStepsPerByte - 1;
            add(std::move(step));
        }
    }
    // The list is never empty here, because the countdown alone gives three steps.
    steps.back().done = true;
    return steps;
}

std::vector<std::uint32_t> FlipInstants(std::span<const SignalStep> steps) {
    std::vector<std::uint32_t> instants;
    std::uint32_t previousEnd = 0;
    for (const SignalStep& step : steps) {
        // A flip before the pause happens where the previous step ended, or at 0 for the first
        // step.
        if (step.flipBefore) instants.push_back(previousEnd);
        if (step.flipAfter) instants.push_back(step.endsAtMs);
        previousEnd = step.endsAtMs;
    }
    return instants;
}

Outcome<std::vector<std::uint8_t>> DecodeFlips(std::span<const double> flipInstantsMs) {
    if (flipInstantsMs.size() % kStepsPerByte != 0)
        return Failure::Because(std::to_string(flipInstantsMs.size()) + " flips are not ten for each byte");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(flipInstantsMs.size() / kStepsPerByte);
    for (std::size_t first = 0; first < flipInstantsMs.size(); first += kStepsPerByte) {
        const auto flips = flipInstantsMs.subspan(first, kStepsPerByte);
        // The negated test also rejects NaN, which compares false either way.
        for (std::size_t i = 1; i < flips.size(); ++i)
            if (!(flips[i] >= flips[i - 1]))
                return Failure::Because("flip " + std::to_string(first + i) + " goes back in time");
        // A start pulse read as a 1 means the flips are out of step with the bytes.
        if (flips[1] - flips[0] > kBitThresholdMs)
            return Failure::Because("byte " + std::to_string(bytes.size()) + " has no start pulse");
        std::uint8_t byte = 0;
        // Bit n's interval lies between flips n+1 and n+2; flip 0 opens the start pulse.
        for (std::size_t bit = 0; bit < 8; ++bit)
            if (flips[bit + 2] - flips[bit + 1] > kBitThresholdMs) byte = static_cast<std::uint8_t>(byte | 1u << bit);
        bytes.push_back(byte);
    }
    return bytes;
}

}  // namespace brivon
