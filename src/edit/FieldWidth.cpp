#include "FieldWidth.h"

#include <algorithm>

#include <wx/textctrl.h>

namespace brivon {

namespace {

// Of the texts made by writing each digit into pattern (every '#'), the
// widest in window's font.
wxString WidestWithDigits(const wxWindow& window, const wxString& pattern) {
    wxString widest;
    int widestWidth = -1;
    for (wxChar digit = '0'; digit <= '9'; ++digit) {
        wxString text = pattern;
        text.Replace("#", wxString(digit));
        const int width = window.GetTextExtent(text).x;
        if (width > widestWidth) {
            widest = text;
            widestWidth = width;
        }
    }
    return widest;
}

}  // namespace

wxString WidestTimeText(const wxWindow& window) { return WidestWithDigits(window, "##d ##:##:##"); }

wxString WidestPercentText(const wxWindow& window) {
    const wxString twoDigits = WidestWithDigits(window, "##.##%");
    const wxString hundred = "100.00%";
    return window.GetTextExtent(hundred).x >= window.GetTextExtent(twoDigits).x ? hundred : twoDigits;
}

void FitFieldToText(wxTextCtrl& field, const wxString& text) {
    // GTK's layout of the text comes out up to a pixel wider than this
    // measure of it.
    constexpr int kRoundingSlack = 2;
    const int needed = field.GetSizeFromTextSize(field.GetTextExtent(text)).x + kRoundingSlack;
    const int given = std::max(field.GetMinSize().x, field.GetSize().x);
    field.SetMinSize(wxSize(std::max(given, needed), wxDefaultCoord));
}

}  // namespace brivon
