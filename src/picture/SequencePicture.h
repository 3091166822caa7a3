#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.h"
#include "Sequence.h"
#include "StateColours.h"
#include "TimelineBands.h"
#include "WindowPlacement.h"

namespace brivon {

// A picture's size in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The editor's window as it first opens, at its smallest size.
inline constexpr PictureSize kDefaultPictureSize{kSmallestWindowWidth, kSmallestWindowHeight};
// Room for the title, the headers and a timeline of a few rows.
inline constexpr PictureSize kSmallestPicture{240, 160};
// Large enough for a poster; an image of this size still fits in 64 MiB.
inline constexpr PictureSize kLargestPicture{4096, 4096};

// Reads "WIDTHxHEIGHT" ("800x600", an upper-case X too), within the smallest
// and largest picture; the failure says what is wrong, without a line.
Outcome<PictureSize> ParsePictureSize(std::string_view text);

// Colours as 0xRRGGBB, those of the editor's window.
namespace picture_colour {
inline constexpr std::uint32_t kOn = state_colour::kOn;
inline constexpr std::uint32_t kOff = state_colour::kOff;
inline constexpr std::uint32_t kOutline = 0x000000;
inline constexpr std::uint32_t kBackground = 0xF2F1F0;
inline constexpr std::uint32_t kText = 0x000000;
inline constexpr std::uint32_t kStateText = state_colour::kText;
}  // namespace picture_colour

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class TextAnchor { Start, Middle, End };

// One line of text: x is where the anchor puts it, baseline its base line.
struct PictureText {
    std::string text;
    int x = 0;
    int baseline = 0;
    TextAnchor anchor = TextAnchor::Start;
};

// One output as the editor shows it: its name, its state at the cycle start
// in a box of that state's colour (the editor's ON/OFF button), and its
// timeline cut into bands. A column too narrow for "Output N" is headed by
// the number alone, or by nothing, and a box too narrow for "ON" or "OFF"
// shows its colour alone.
struct PictureColumn {
    PictureText name;
    PictureRect stateBox;
    bool startsOn = false;
    PictureText stateLabel;
    PictureRect timeline;
    // Rows relative to the timeline's top; empty bands draw nothing.
    std::vector<TimelineBand> bands;
};

// A time on the axis beside the timelines: a short line at y and its label.
struct AxisTick {
    std::uint32_t ms = 0;
    int y = 0;
    PictureText label;
};

// Everything a picture of a sequence shows, in pixels, for any writer to
// draw: the title line (model, cycle, repeat setting), the time axis and
// one column per output. All texts share one font size; the title is bold
// and ends in an ellipsis where the picture is too narrow for all of it.
struct SequencePicture {
    PictureSize size;
    int fontSize = 12;
    PictureText title;
    int tickLeft = 0;  // the axis' tick lines run from here to tickRight
    int tickRight = 0;
    std::vector<AxisTick> ticks;
    std::vector<PictureColumn> columns;
};

SequencePicture LayoutPicture(const Sequence& sequence, PictureSize size);

// The part of a band that shows its colour. The editor outlines every band
// with one black pixel on its own outermost rows and columns; a picture
// gets the same pixels by filling the timeline black and each band's inside
// with its colour. Nothing for a band of two rows or fewer: it is all outline.
std::optional<PictureRect> BandFill(const PictureRect& timeline, const TimelineBand& band);

// The time between two labels of the axis: the shortest whole number of
// seconds, minutes, hours or days that leaves at most mostLabels labels
// from 0 to the cycle's end.
std::uint32_t AxisStep(std::uint32_t cycleMs, int mostLabels);

}  // namespace brivon
