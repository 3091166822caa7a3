/*
 * Renders a laid-out sheet as PDF bytes with Cairo. A PDF surface streams its output into a
 * string, and the picture is drawn once, at its offset, on the first page. Each page's lines are
 * then drawn in black before the page is emitted. Status is checked after the surface is created,
 * after drawing and after finishing.
 */
#include "SheetPdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "PictureCairo.h"

namespace brivon {

namespace {

// The face is chosen again for each line because the lines on a page mix fonts; sizes are in
// points, the unit of the PDF surface.
void DrawLine(cairo_t* cr, const SheetLine& line) {
    const bool mono = line.font == SheetFont::Mono;
    cairo_select_font_face(cr, mono ? "monospace" : "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           line.font == SheetFont::SansBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, line.size);
    cairo_move_to(cr, line.x, line.baseline);
    cairo_show_text(cr, line.text.c_str());
}

}  // namespace

Outcome<std::string> SheetPdf(const SequenceSheet& sheet) {
    std::string pdf;
    {
        const CairoSurface surface(
            cairo_pdf_surface_create_for_stream(AppendToString, &pdf, sheet.paper.width, sheet.paper.height),
            cairo_surface_destroy);
        if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
            return CairoFailure(status);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, sheet.title.c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "brivon-seq");
        const CairoContext cr(cairo_create(surface.get()), cairo_destroy);
        for (std::size_t page = 0; page < sheet.pages.size(); ++page) {
            if (page == 0) {
                // The save and restore keep the translation from reaching the text lines.
                cairo_save(cr.get());
                cairo_translate(cr.get(), sheet.pictureX, sheet.pictureY);
                DrawPicture(cr.get(), sheet.picture);
                cairo_restore(cr.get());
            }
            cairo_set_source_rgb(cr.get(), 0, 0, 0);
            for (const SheetLine& line : sheet.pages[page].lines) DrawLine(cr.get(), line);
            cairo_show_page(cr.get());
        }
        // Cairo errors stick to the context, so one check after all pages catches a failure in any
        // drawing call.
        if (const cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
            return CairoFailure(status);
        // Finishing writes the rest of the document through the stream into pdf; the scope then
        // destroys the context and surface before pdf is returned.
        cairo_surface_finish(surface.get());
        if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
            return CairoFailure(status);
    }
    return pdf;
}

}  // namespace brivon
