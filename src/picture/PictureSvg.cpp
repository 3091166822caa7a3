/*
 * Builds an SVG document as text in the same order as the Cairo drawing: background, bold title, a
 * group of tick lines, a group of tick labels, then one group per column with its name, state box,
 * timeline and bands. Colours, font size and geometry come from the picture. The root sets the
 * default text fill, so only the state labels override it.
 */
#include "PictureSvg.h"

#include <cstdio>

namespace brivon {

namespace {

std::string Colour(std::uint32_t rgb) {
    char text[8];
    // Masking to 24 bits makes the output always '#' plus six upper-case hex digits, which fill
    // the 8-byte buffer together with the NUL. For example, 0xAF0000 gives #AF0000.
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// Texts of a picture come from the device table, times and fixed words, but
// are escaped all the same so that the document stays well-formed.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        // Only &, < and > are replaced, since text goes only into element content and never into
        // an attribute value.
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

const char* AnchorName(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::Middle: return "middle";
        case TextAnchor::End: return "end";
        case TextAnchor::Start: break;
    }
    return "start";
}

// A text left out where it did not fit has no element.
void Text(std::string& svg, const PictureText& text, const std::string& attributes = "") {
    if (text.text.empty()) return;
    svg += "<text x=\"" + std::to_string(text.x) + "\" y=\"" + std::to_string(text.baseline) + "\"";
    // Start is SVG's default anchor, so it gets no attribute.
    if (text.anchor != TextAnchor::Start) svg += std::string(" text-anchor=\"") + AnchorName(text.anchor) + "\"";
    svg += attributes + ">" + Escaped(text.text) + "</text>\n";
}

void Rect(std::string& svg, const PictureRect& rect, const std::string& attributes) {
    svg += "<rect x=\"" + std::to_string(rect.x) + "\" y=\"" + std::to_string(rect.y) + "\" width=\"" +
           std::to_string(rect.width) + "\" height=\"" + std::to_string(rect.height) + "\"" + attributes + "/>\n";
}

}  // namespace

std::string PictureSvg(const SequencePicture& picture) {
    const std::string width = std::to_string(picture.size.width);
    const std::string height = std::to_string(picture.size.height);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
        "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"" + std::to_string(picture.fontSize) +
        "\" fill=\"" + Colour(picture_colour::kText) + "\">\n";
    Rect(svg, {0, 0, picture.size.width, picture.size.height},
         " class=\"background\" fill=\"" + Colour(picture_colour::kBackground) + "\"");
    Text(svg, picture.title, " class=\"title\" font-weight=\"bold\"");

    svg += "<g class=\"axis\" stroke=\"" + Colour(picture_colour::kOutline) + "\" shape-rendering=\"crispEdges\">\n";
    for (const AxisTick& tick : picture.ticks) {
        // The half-pixel y centres the 1-pixel line on the row, as the Cairo drawing does, and
        // crispEdges on the group keeps the line sharp.
        const std::string y = std::to_string(tick.y) + ".5";
        svg += "<line x1=\"" + std::to_string(picture.tickLeft) + "\" y1=\"" + y + "\" x2=\"" +
               std::to_string(picture.tickRight) + "\" y2=\"" + y + "\"/>\n";
    }
    svg += "</g>\n<g class=\"axis-labels\">\n";
    for (const AxisTick& tick : picture.ticks) Text(svg, tick.label);
    svg += "</g>\n";

    for (std::size_t i = 0; i < picture.columns.size(); ++i) {
        const PictureColumn& column = picture.columns[i];
        // Ids count the columns from 0 in picture order, so each output group gets a distinct id.
        svg += "<g id=\"output-" + std::to_string(i) + "\">\n";
        Text(svg, column.name);
        Rect(svg, column.stateBox,
             " fill=\"" + Colour(column.startsOn ? picture_colour::kOn : picture_colour::kOff) + "\"");
        Text(svg, column.stateLabel, " fill=\"" + Colour(picture_colour::kStateText) + "\"");
        Rect(svg, column.timeline, " class=\"timeline\" fill=\"" + Colour(picture_colour::kOutline) + "\"");
        for (const TimelineBand& band : column.bands) {
            // Bands for which BandFill gives no rect produce no element, as in the Cairo drawing.
            if (const std::optional<PictureRect> fill = BandFill(column.timeline, band)) {
                Rect(svg, *fill,
                     std::string(" class=\"") + (band.on ? "on" : "off") + "\" fill=\"" +
                         Colour(band.on ? picture_colour::kOn : picture_colour::kOff) + "\"");
            }
        }
        svg += "</g>\n";
    }
    return svg + "</svg>\n";
}

}  // namespace brivon
