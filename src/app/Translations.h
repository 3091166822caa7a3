#pragma once

#include <wx/string.h>

namespace brivon {

// Sets the process up for the user's language, as the environment names it
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): the locale, so that numbers on the
// screen read as the user expects, and the program's texts, looked up in
// <catalogFolder>/<language>/LC_MESSAGES/brivon-sequencer.mo. A language
// without a catalog keeps every text in English.
void SetUpTranslations(const wxString& catalogFolder);

}  // namespace brivon
