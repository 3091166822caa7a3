#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "PanelSight.h"

namespace brivon {

// Where the time of a flip comes from, from the best to the weakest.
enum class FlipTimeSource {
    Presented,  // the compositor reported when the display showed it
    Confirmed,  // the display server answered a round trip made after the drawing
    Drawn,      // the program drew it; what came after is unknown
};

// When one flip of the panel reached the screen, as well as the program can
// tell: milliseconds on the steady clock.
struct FlipTiming {
    std::uint32_t nominalMs = 0;  // after Start
    double drawnMs = 0;
    std::optional<double> confirmedMs;
    std::optional<double> presentedMs;
    // The display frame it went out in, where flips are paced by frames.
    double frameTimeMs = 0;
    double framePeriodMs = 0;
    std::int64_t frameCounter = -1;

    bool Has(FlipTimeSource source) const;
    // The time from source; drawnMs where the flip has no such time.
    double At(FlipTimeSource source) const;
    // The best source this flip has.
    FlipTimeSource Best() const;
};

// The panel darkens more slowly than it lightens, by up to this much: an
// interval the program measured may reach the sensor this much longer or
// shorter.
inline constexpr double kPanelDarkeningMs = 10;

// How far from the device's 75 ms threshold an interval measured from
// source must stay to be read as sent: the panel's slower darkening and the
// accuracy of the program's own time from that source.
double MisreadMarginMs(FlipTimeSource source);

// Below this refresh rate a display cannot show a 1 bit clear of the
// margin: at 24 Hz it lasts two frames, 83 ms.
inline constexpr double kLowestSafeRefreshHz = 30;

// An interval of a transmission that the device may have misread.
struct MisreadRisk {
    std::size_t interval = 0;   // from flip interval - 1 to flip interval
    std::size_t byteIndex = 0;  // the byte it belongs to, from 0
    std::size_t byteCount = 0;  // of the whole program
    double measuredMs = 0;
    std::uint32_t nominalMs = 0;
    FlipTimeSource source = FlipTimeSource::Drawn;
    // Set where the screen did not show the panel at all for a while: then
    // no interval was measured.
    std::optional<HidingCause> hidden;

    // How far the screen was held up: the measured interval's distance from
    // its nominal length, in whole milliseconds (at least 1).
    int HeldUpMs() const;
};

// Judges, interval by interval, whether the device can have read what the
// panel showed. The device reads each interval between two flips as a 1
// when it is longer than the threshold; a byte's gap only has to keep its
// flips apart. An interval is at risk when, measured with the best time
// both of its flips have, it lies on the wrong side of the threshold or
// within the margin of it.
class TransmissionVerdict {
public:
    // A new transmission of byteCount bytes: ten flips a byte.
    void Begin(std::size_t byteCount);

    // Flips in the order they went out; their times may still improve
    // (a presentation reported later) until they are settled.
    std::size_t AddFlip(const FlipTiming& flip);
    FlipTiming& Flip(std::size_t index) { return flips[index]; }
    const std::vector<FlipTiming>& Flips() const { return flips; }

    // No better time will come for the flips before count; checks the
    // intervals between them not checked yet. Returns the first at risk,
    // once: later calls check on from there.
    std::optional<MisreadRisk> Settle(std::size_t count);

    // The screen stopped showing the panel now, while the interval after
    // the last flip added is going out: the device cannot have read it.
    // Counts from the first flip until the last one is settled; returns the
    // risk where it is the first.
    std::optional<MisreadRisk> NoteHidden(HidingCause cause);

    // Every flip of the whole program settled and every interval clear.
    bool AllClear() const;
    bool AtRisk() const { return risk.has_value(); }
    const std::optional<MisreadRisk>& Risk() const { return risk; }
    std::size_t Settled() const { return settled; }

private:
    std::size_t byteCount = 0;
    std::vector<FlipTiming> flips;
    std::size_t settled = 0;
    std::optional<MisreadRisk> risk;
};

// The first interval of flips at risk, checking the intervals that end at
// flips from..flips.size()-1 (from at least 1).
std::optional<MisreadRisk> FindMisreadRisk(std::span<const FlipTiming> flips, std::size_t from, std::size_t byteCount);

}  // namespace brivon
