/*
 * Generates the de_DE.UTF-8 locale once per process with localedef into the locale's own temporary
 * folder, and keeps either the locale or the reason generation failed. ScopedGermanCLocale points
 * LOCPATH at that folder and switches the C locale, then restores the previous locale and LOCPATH
 * on destruction.
 */
#include "GermanLocale.h"

#include <clocale>
#include <cstdlib>
#include <mutex>

#include "CommandRun.h"

namespace {

std::unique_ptr<GermanLocale> generated;
std::string reason;

}  // namespace

const GermanLocale* GermanLocale::Get() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto locale = std::make_unique<GermanLocale>();
        const CommandOutcome made = RunCommand(
            {"localedef", "-i", "de_DE", "-f", "UTF-8", (locale->Folder() / kName).string()}, locale->Folder());
        if (made.status == 0)
            generated = std::move(locale);
        else
            reason = "cannot generate the " + std::string(kName) + " locale: localedef: " + made.err;
    });
    return generated.get();
}

const std::string& GermanLocale::Unavailable() {
    // Runs the generation if no caller has yet, so reason is filled in before it is read.
    Get();
    return reason;
}

ScopedGermanCLocale::ScopedGermanCLocale(const GermanLocale& locale) : previous(std::setlocale(LC_ALL, nullptr)) {
    if (const char* path = std::getenv("LOCPATH")) previousPath = path;
    setenv("LOCPATH", locale.Folder().c_str(), 1);
    active = std::setlocale(LC_ALL, GermanLocale::kName) != nullptr;
}

ScopedGermanCLocale::~ScopedGermanCLocale() {
    if (previousPath)
        setenv("LOCPATH", previousPath->c_str(), 1);
    else
        unsetenv("LOCPATH");
    std::setlocale(LC_ALL, previous.c_str());
}
