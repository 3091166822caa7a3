#include "Translations.h"

#include <wx/translation.h>
#include <wx/uilocale.h>

namespace brivon {

namespace {
constexpr const char* kCatalogName = "brivon-sequencer";
}  // namespace

void SetUpTranslations(const wxString& catalogFolder) {
    // The C locale changes with it: the model reads and writes its numbers
    // without the C library, so files are the same in every language; only
    // what the windows show (the percentages) follows the user's style.
    wxUILocale::UseDefault();
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(catalogFolder);
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    // The toolkit's own texts (stock buttons of its dialogs), where installed.
    translations->AddStdCatalog();
    translations->AddCatalog(kCatalogName);
}

}  // namespace brivon
