#include "Translations.h"

#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

namespace brivon {

namespace {
constexpr const char* kCatalogName = "brivon-sequencer";
}  // namespace

void SetUpTranslations(const std::vector<wxString>& catalogFolders) {
    // The C locale changes with it: the model reads and writes its numbers
    // without the C library, so files are the same in every language; only
    // what the windows show (the percentages) follows the user's style.
    wxUILocale::UseDefault();
    for (const wxString& folder : catalogFolders) wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    // The toolkit's own texts (stock buttons of its dialogs), where installed.
    translations->AddStdCatalog();
    translations->AddCatalog(kCatalogName);
}

std::vector<wxString> CatalogFolders(const wxString& executablePath, const std::vector<wxString>& besideProgram,
                                     const wxString& installed) {
    std::vector<wxString> folders;
    const wxString programFolder = wxFileName(executablePath).GetPath();
    for (const wxString& relative : besideProgram) {
        wxFileName folder = wxFileName::DirName(programFolder + wxFILE_SEP_PATH + relative);
        folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        folders.push_back(folder.GetPath());
    }
    folders.push_back(installed);
    return folders;
}

}  // namespace brivon
