/*
 * Renders a picture onto an RGB24 image surface and encodes it as PNG bytes in memory. The first
 * Cairo status that is not success becomes the Failure returned.
 */
#include "PicturePng.h"

#include <cairo.h>

#include "PictureCairo.h"

namespace brivon {

Outcome<std::string> PicturePng(const SequencePicture& picture) {
    const CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.size.width, picture.size.height),
                               cairo_surface_destroy);
    if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
        return CairoFailure(status);
    {
        // The context's error status is checked, and the context is destroyed at the end of this
        // block, before the surface is written out.
        const CairoContext cr(cairo_create(surface.get()), cairo_destroy);
        DrawPicture(cr.get(), picture);
        if (const cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
            return CairoFailure(status);
    }
    std::string png;
    if (const cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), AppendToString, &png);
        status != CAIRO_STATUS_SUCCESS)
        return CairoFailure(status);
    return png;
}

}  // namespace brivon
