#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "Outcome.h"
#include "SequencePicture.h"

namespace brivon {

using CairoSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using CairoContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Draws the picture with its top left corner at cr's origin, one unit a
// pixel; leaves cr's state as it found it.
void DrawPicture(cairo_t* cr, const SequencePicture& picture);

// Why Cairo could not draw, as a message says it.
Failure CairoFailure(cairo_status_t status);

// A Cairo write function that appends to the std::string closure points to.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length);

}  // namespace brivon
