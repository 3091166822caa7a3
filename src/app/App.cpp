#include <wx/app.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include "EditMessages.h"
#include "MainFrame.h"
#include "Translations.h"

namespace brivon {

// Creates the main window; the program ends when it is gone.
class App : public wxApp {
public:
    bool OnInit() override {
        wxLog::SetComponentLevel(BRIVON_LOG_COMPONENT, wxLOG_Debug);
        // Settings in the user's configuration folder rather than a dot file in HOME.
        wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
        // Beside the program first: a build started from its build tree, or
        // an install moved elsewhere, shows its own catalogs.
        SetUpTranslations(CatalogFolders(wxStandardPaths::Get().GetExecutablePath(),
                                         {BRIVON_BUILD_CATALOGS, BRIVON_INSTALLED_CATALOGS}, BRIVON_LOCALE_FOLDER));
        auto* frame = new MainFrame(wxGetTranslation(kSequencerTitle), wxSize(300, 300));
        frame->Show(true);
        SetTopWindow(frame);
        return true;
    }
};

}  // namespace brivon

wxIMPLEMENT_APP(brivon::App);
