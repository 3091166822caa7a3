#pragma once

#include <wx/string.h>

class wxTextCtrl;
class wxWindow;

// Text fields big enough for the longest text they show, in their own font
// at any text scale: GTK gives an entry a fixed default width, which cuts a
// long time or a percentage, and wx's estimate of an entry's height falls
// short in large type.
namespace brivon {

// The widest time text: the longest form (days, then two-digit hours,
// minutes and seconds) written with the widest digit of window's font.
wxString WidestTimeText(const wxWindow& window);
// The widest percentage of the cycle, 100.00% or two digits and two
// decimals in the widest digit.
wxString WidestPercentText(const wxWindow& window);

// Makes field at least wide and high enough to show text whole, its frame
// and inner padding included; never smaller than it was given.
void FitFieldToText(wxTextCtrl& field, const wxString& text);

}  // namespace brivon
