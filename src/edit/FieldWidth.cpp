#include "FieldWidth.h"

#include <algorithm>

#include <wx/textctrl.h>

#ifdef BRIVON_HAVE_GTK3
#include <gtk/gtk.h>
#endif

namespace brivon {

namespace {

// Of the texts made by writing each digit in place of every '0' of pattern, the
// widest in window's font.
wxString WidestWithDigits(const wxWindow& window, const wxString& pattern) {
    wxString widest;
    int widestWidth = -1;
    for (wxChar digit = '0'; digit <= '9'; ++digit) {
        wxString text = pattern;
        text.Replace(wxString('0'), wxString(digit));
        const int width = window.GetTextExtent(text).x;
        if (width > widestWidth) {
            widest = text;
            widestWidth = width;
        }
    }
    return widest;
}

// The size field needs around text of textSize: GTK's entry draws its text
// inside its padding and border. wx's own estimate of that frame falls short
// in large type (at twice the text size it leaves the entry lower than its
// text), so the frame comes from GTK's style of the entry where there is one.
wxSize FieldSizeAround(const wxTextCtrl& field, const wxSize& textSize) {
#ifdef BRIVON_HAVE_GTK3
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(field.GetHandle()));
    const GtkStateFlags state = gtk_style_context_get_state(style);
    GtkBorder padding{};
    GtkBorder border{};
    gtk_style_context_get_padding(style, state, &padding);
    gtk_style_context_get_border(style, state, &border);
    return {textSize.x + padding.left + padding.right + border.left + border.right,
            textSize.y + padding.top + padding.bottom + border.top + border.bottom};
#else
    return field.GetSizeFromTextSize(textSize);
#endif
}

}  // namespace

wxString WidestTimeText(const wxWindow& window) { return WidestWithDigits(window, "00d 00:00:00"); }

wxString WidestPercentText(const wxWindow& window) {
    const wxString twoDigits = WidestWithDigits(window, "00.00%");
    const wxString hundred = "100.00%";
    return window.GetTextExtent(hundred).x >= window.GetTextExtent(twoDigits).x ? hundred : twoDigits;
}

void FitFieldToText(wxTextCtrl& field, const wxString& text) {
    // GTK's layout of the text comes out up to a pixel wider than this
    // measure of it.
    constexpr int kRoundingSlack = 2;
    const wxSize textSize = field.GetTextExtent(text);
    const wxSize needed = FieldSizeAround(field, wxSize(textSize.x, std::max(textSize.y, field.GetCharHeight()))) +
                          wxSize(kRoundingSlack, kRoundingSlack);
    const wxSize given(std::max(field.GetMinSize().x, field.GetSize().x), field.GetBestSize().y);
    field.SetMinSize(wxSize(std::max(given.x, needed.x), std::max(given.y, needed.y)));
}

}  // namespace brivon
