#pragma once

#include <vector>

#include <wx/string.h>

namespace brivon {

// Sets the process up for the user's language, as the environment names it
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): the locale, so that numbers on the
// screen read as the user expects, and the program's texts, looked up in
// <folder>/<language>/LC_MESSAGES/brivon-sequencer.mo for each of
// catalogFolders in turn, the first that has the language winning. A
// language without a catalog keeps every text in English.
void SetUpTranslations(const std::vector<wxString>& catalogFolders);

// The catalog folders of the program at executablePath: first those beside
// it (each relative to the executable's folder), then the installed one.
std::vector<wxString> CatalogFolders(const wxString& executablePath, const std::vector<wxString>& besideProgram,
                                     const wxString& installed);

}  // namespace brivon
