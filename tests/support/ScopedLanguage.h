#pragma once

// The language the environment names, and the program's translations set up
// for it from a catalog folder, for the lifetime of the object. Targets
// using this header link brivon_app (brivon_window_test_support).

#include <array>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include <wx/translation.h>

#include "Translations.h"

class ScopedLanguage {
public:
    // A locale name and the folder it was generated in make it a whole
    // desktop locale (numbers included).
    ScopedLanguage(const char* catalogFolder, const char* language, const char* locale = nullptr,
                   const char* localeFolder = nullptr) {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            const char* value = std::getenv(kVariables[i]);
            saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(kVariables[i]);
        }
        setenv("LANGUAGE", language, 1);
        setenv("LANG", locale ? locale : language, 1);
        if (localeFolder) setenv("LOCPATH", localeFolder, 1);
        brivon::SetUpTranslations({catalogFolder});
    }
    ~ScopedLanguage() {
        wxTranslations::Set(nullptr);
        std::setlocale(LC_ALL, "C");
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (saved[i])
                setenv(kVariables[i], saved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    static constexpr std::array<const char*, 5> kVariables{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "LOCPATH"};
    std::array<std::optional<std::string>, kVariables.size()> saved;
};
