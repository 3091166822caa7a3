#include "SequencePicture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "DeviceTable.h"
#include "MessageText.h"
#include "TextWidth.h"

namespace brivon {

namespace {

constexpr int kMargin = 6;
constexpr int kTitleHeight = 22;
constexpr int kNameHeight = 16;
constexpr int kStateBoxHeight = 26;
// Space around each header and timeline, as the editor's grid leaves.
constexpr int kCellBorder = 2;
constexpr int kTickLength = 4;
constexpr int kLabelGap = 3;  // between a label's end and its tick
// Labels at least this many font sizes apart stay readable.
constexpr double kLabelSpacing = 2.5;
// Room between a text and the sides of the box it is centred in.
constexpr int kTextPadding = 1;

constexpr std::uint32_t kSecond = 1000;
constexpr std::uint32_t kMinute = 60 * kSecond;
constexpr std::uint32_t kHour = 60 * kMinute;
constexpr std::uint32_t kDay = 24 * kHour;
// The longest step leaves two labels, start and end, on the longest cycle
// (under 50 days), so one always fits.
constexpr std::array kAxisSteps = {
    1 * kSecond, 2 * kSecond,  5 * kSecond,  10 * kSecond, 15 * kSecond, 30 * kSecond, 1 * kMinute, 2 * kMinute,
    5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute, 1 * kHour,    2 * kHour,    3 * kHour,   6 * kHour,
    12 * kHour,  1 * kDay,     2 * kDay,     7 * kDay,     14 * kDay,    28 * kDay,
};

std::optional<int> Dimension(std::string_view digits) {
    int value = 0;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string SizeText(PictureSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

std::string TitleText(const Sequence& sequence) {
    return "Model " + DeviceModelText(sequence.deviceIndex) + ", cycle " + sequence.cycle.text + ", repeat " +
           (sequence.repeat ? "on" : "off");
}

// The first of the texts that fits in width, or nothing: a narrow column
// shows a shorter heading, or none, rather than one that runs into its
// neighbours.
std::string FirstThatFits(std::initializer_list<std::string> texts, int width, int fontSize) {
    for (const std::string& text : texts)
        if (TextWidth(text, fontSize, FontWeight::Normal) <= width) return text;
    return "";
}

}  // namespace

Outcome<PictureSize> ParsePictureSize(std::string_view text) {
    const std::size_t cross = text.find_first_of("xX");
    const std::optional<int> width = cross == std::string_view::npos ? std::nullopt : Dimension(text.substr(0, cross));
    const std::optional<int> height =
        cross == std::string_view::npos ? std::nullopt : Dimension(text.substr(cross + 1));
    if (!width || !height) {
        constexpr std::size_t kLongestShownSize = 40;
        return Failure::Because("invalid size '" + EscapedForMessage(text, kLongestShownSize) +
                                "': give WIDTHxHEIGHT in pixels, e.g. 800x600");
    }
    const PictureSize size{*width, *height};
    if (size.width < kSmallestPicture.width || size.height < kSmallestPicture.height ||
        size.width > kLargestPicture.width || size.height > kLargestPicture.height) {
        return Failure::Because("size " + SizeText(size) + " out of range: from " + SizeText(kSmallestPicture) +
                                " to " + SizeText(kLargestPicture));
    }
    return size;
}

std::uint32_t AxisStep(std::uint32_t cycleMs, int mostLabels) {
    const std::uint32_t labels = static_cast<std::uint32_t>(std::max(mostLabels, 2));
    const auto fits = [&](std::uint32_t step) { return cycleMs / step + 1 <= labels; };
    return *std::ranges::find_if(kAxisSteps, fits);
}

std::optional<PictureRect> BandFill(const PictureRect& timeline, const TimelineBand& band) {
    const PictureRect inside{timeline.x + 1, timeline.y + band.top + 1, timeline.width - 2, band.bottom - band.top - 2};
    if (inside.width <= 0 || inside.height <= 0) return std::nullopt;
    return inside;
}

SequencePicture LayoutPicture(const Sequence& sequence, PictureSize size) {
    SequencePicture picture;
    picture.size = size;
    const int font = picture.fontSize;
    // A line of text centred on y has its base line this far below y.
    const int centredBaseline = static_cast<int>(std::lround(0.35 * font));
    const auto baselineIn = [&](int top, int height) { return top + height / 2 + centredBaseline; };
    picture.title = {TextCutToWidth(TitleText(sequence), size.width - 2 * kMargin, font, FontWeight::Bold), kMargin,
                     baselineIn(kMargin, kTitleHeight), TextAnchor::Start};

    const int headerTop = kMargin + kTitleHeight;
    const int stateBoxTop = headerTop + kNameHeight + kCellBorder;
    const int timelineTop = stateBoxTop + kStateBoxHeight + 2 * kCellBorder;
    const int timelineHeight = std::max(size.height - kMargin - kCellBorder - timelineTop, 1);

    // The axis: times from 0 to the cycle's end, at a step that leaves room
    // between the labels.
    const std::uint32_t cycleMs = sequence.cycle.ms;
    const int mostLabels = static_cast<int>(timelineHeight / (kLabelSpacing * font)) + 1;
    const std::uint32_t step = AxisStep(cycleMs, mostLabels);
    int labelWidth = 0;
    for (std::uint64_t ms = 0; ms <= cycleMs; ms += step) {
        const auto time = static_cast<std::uint32_t>(ms);
        const int y = timelineTop + TimelineRow(time, cycleMs, timelineHeight);
        AxisTick tick{time, y, {FormatMilliseconds(time), 0, y + centredBaseline, TextAnchor::End}};
        labelWidth = std::max(labelWidth, TextWidth(tick.label.text, font, FontWeight::Normal));
        picture.ticks.push_back(std::move(tick));
    }
    picture.tickRight = kMargin + labelWidth + kLabelGap + kTickLength;
    picture.tickLeft = picture.tickRight - kTickLength;
    for (AxisTick& tick : picture.ticks) tick.label.x = picture.tickLeft - kLabelGap;

    // One cell per output, of equal width, as the editor's grid shares its width.
    const int count = static_cast<int>(sequence.outputs.size());
    const int areaLeft = picture.tickRight + 1;
    const int cellWidth = count > 0 ? std::max((size.width - kMargin - areaLeft) / count, 2 * kCellBorder + 1) : 0;
    for (int i = 0; i < count; ++i) {
        const ChangeList& output = sequence.outputs[static_cast<std::size_t>(i)];
        const int cellLeft = areaLeft + i * cellWidth;
        const int centre = cellLeft + cellWidth / 2;
        PictureColumn column;
        const int boxWidth = cellWidth - 2 * kCellBorder;
        const int textRoom = boxWidth - 2 * kTextPadding;
        column.name = {FirstThatFits({"Output " + std::to_string(i), std::to_string(i)}, textRoom, font), centre,
                       baselineIn(headerTop, kNameHeight), TextAnchor::Middle};
        column.stateBox = {cellLeft + kCellBorder, stateBoxTop, boxWidth, kStateBoxHeight};
        column.startsOn = output.InitialState();
        column.stateLabel = {FirstThatFits({column.startsOn ? "ON" : "OFF"}, textRoom, font), centre,
                             baselineIn(stateBoxTop, kStateBoxHeight), TextAnchor::Middle};
        column.timeline = {cellLeft + kCellBorder, timelineTop, cellWidth - 2 * kCellBorder, timelineHeight};
        column.bands = TimelineBands(output, timelineHeight);
        picture.columns.push_back(std::move(column));
    }
    return picture;
}

}  // namespace brivon
