#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "TempFolder.h"

// The de_DE.UTF-8 locale generated with localedef into a folder of the test's
// own, as a German desktop has it installed, so that no test depends on the
// locales of the machine. Made once per process; LOCPATH names the folder.
class GermanLocale {
public:
    static constexpr const char* kName = "de_DE.UTF-8";

    // The generated locale, or nullptr; then Unavailable() says why.
    static const GermanLocale* Get();
    static const std::string& Unavailable();

    const std::filesystem::path& Folder() const { return folder.Path(); }

private:
    TempFolder folder;
};

// Switches the C locale to the German one for the lifetime of the object
// (LOCPATH pointing at its folder), then back to what was in effect.
class ScopedGermanCLocale {
public:
    explicit ScopedGermanCLocale(const GermanLocale& locale);
    ~ScopedGermanCLocale();
    ScopedGermanCLocale(const ScopedGermanCLocale&) = delete;
    ScopedGermanCLocale& operator=(const ScopedGermanCLocale&) = delete;

    // Whether the switch took effect.
    bool Active() const { return active; }

private:
    std::string previous;
    std::optional<std::string> previousPath;
    bool active = false;
};
