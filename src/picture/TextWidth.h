#pragma once

#include <string>
#include <string_view>

namespace brivon {

enum class FontWeight { Normal, Bold };

// The width in pixels of one line of text in the sans-serif font the
// pictures ask for (DejaVu Sans: the font fontconfig gives for sans-serif
// and the first one an SVG picture names) at fontSize pixels. Each
// character's advance is rounded up to a whole pixel, as a writer that
// hints its metrics may round it up, so that no writer draws the line wider.
// A character outside ASCII counts as one font size wide.
int TextWidth(std::string_view text, int fontSize, FontWeight weight);

// The text as it fits in width pixels: whole, or cut after a whole
// character and ended by an ellipsis, or empty when not even the ellipsis
// fits.
std::string TextCutToWidth(std::string_view text, int width, int fontSize, FontWeight weight);

}  // namespace brivon
