/*
 * Renders a SequencePicture through Cairo in painting order: the background, the bold title, the
 * tick lines and labels, then for each column its name, start-state box, timeline and bands, so
 * later shapes cover earlier ones. The file also gives a write callback that collects a stream
 * into a std::string, and a Failure message for a Cairo status.
 */
#include "PictureCairo.h"

#include <cstdint>
#include <optional>

namespace brivon {

namespace {

void SetColour(cairo_t* cr, std::uint32_t rgb) {
    // Unpacks 0xRRGGBB into three channels from 0 to 1. For example, 0x00B30B gives 0, 179/255 and
    // 11/255.
    cairo_set_source_rgb(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void FillRect(cairo_t* cr, const PictureRect& rect, std::uint32_t rgb) {
    SetColour(cr, rgb);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
}

void DrawText(cairo_t* cr, const PictureText& text, std::uint32_t rgb) {
    if (text.text.empty()) return;
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.text.c_str(), &extents);
    double x = text.x;
    // The pen moves left by the whole or half of the text's advance width, so End puts the end of
    // the text at x.
    if (text.anchor == TextAnchor::Middle) x -= extents.x_advance / 2;
    if (text.anchor == TextAnchor::End) x -= extents.x_advance;
    SetColour(cr, rgb);
    cairo_move_to(cr, x, text.baseline);
    cairo_show_text(cr, text.text.c_str());
}

}  // namespace

void DrawPicture(cairo_t* cr, const SequencePicture& picture) {
    // The save and restore around the whole drawing undo the changes to antialias, line width,
    // font and source colour.
    cairo_save(cr);
    FillRect(cr, {0, 0, picture.size.width, picture.size.height}, picture_colour::kBackground);
    // Sharp edges for the shapes, as the editor's rows have; the texts keep
    // their smoothing, which the font options decide.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, picture.fontSize);
    DrawText(cr, picture.title, picture_colour::kText);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    SetColour(cr, picture_colour::kOutline);
    for (const AxisTick& tick : picture.ticks) {
        // The half-unit offset centres the 1-unit line on a pixel row, so with antialiasing off it
        // covers exactly row tick.y.
        cairo_move_to(cr, picture.tickLeft, tick.y + 0.5);
        cairo_line_to(cr, picture.tickRight, tick.y + 0.5);
    }
    // All tick segments form one path, stroked once.
    cairo_stroke(cr);
    for (const AxisTick& tick : picture.ticks) DrawText(cr, tick.label, picture_colour::kText);

    for (const PictureColumn& column : picture.columns) {
        DrawText(cr, column.name, picture_colour::kText);
        FillRect(cr, column.stateBox, column.startsOn ? picture_colour::kOn : picture_colour::kOff);
        DrawText(cr, column.stateLabel, picture_colour::kStateText);
        // The whole timeline is filled in the outline colour first. Each band then paints the rect
        // BandFill gives for it, and a band with no rect is skipped.
        FillRect(cr, column.timeline, picture_colour::kOutline);
        for (const TimelineBand& band : column.bands)
            if (const std::optional<PictureRect> fill = BandFill(column.timeline, band))
                FillRect(cr, *fill, band.on ? picture_colour::kOn : picture_colour::kOff);
    }
    cairo_restore(cr);
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

Failure CairoFailure(cairo_status_t status) {
    return Failure::Because(std::string("cannot draw the picture: ") + cairo_status_to_string(status));
}

}  // namespace brivon
