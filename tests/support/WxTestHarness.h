#pragma once

// Shared harness for window tests: wx runs in the test's main, library
// asserts and logged errors fail the test, unexpected modal dialogs are
// cancelled and fail the test, and each test gets its own settings store.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <wx/wx.h>

#include "TempFolder.h"

// GoogleTest shows a wxString as text (it would list its characters).
inline void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text.utf8_string() << '"'; }

class GTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

class GTestModalHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dialog) override;
    void ReportFailure(const wxString& message) override;
};

// Pumps events until condition holds or timeout passes; returns whether it held.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// Pumps pending events for a short while (lets simulated input arrive).
void PumpFor(std::chrono::milliseconds duration);

// A temporary HOME and XDG_CONFIG_HOME for the lifetime of the object, so
// settings written by the program under test never touch the user's.
class ScopedSettingsHome {
public:
    ScopedSettingsHome();
    ~ScopedSettingsHome();
    ScopedSettingsHome(const ScopedSettingsHome&) = delete;
    ScopedSettingsHome& operator=(const ScopedSettingsHome&) = delete;

    const std::filesystem::path& Root() const { return root.Path(); }
    // The settings file the program writes under this home.
    std::filesystem::path SettingsFile() const;

private:
    TempFolder root;
    std::string oldHome;
    std::string oldConfigHome;
};

// Base fixture: isolated settings and a modal hook that cancels and reports
// any dialog a test did not expect.
class WxTest : public ::testing::Test {
protected:
    ScopedSettingsHome settingsHome;
    GTestModalHook unexpectedDialogs;
};

// A shown frame to parent the dialogs under test.
class ParentFrameTest : public WxTest {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Brivon - Sequencer", wxPoint(50, 50), wxSize(500, 400));
        frame->Show();
    }
    void TearDown() override { delete frame; }

    wxFrame* frame = nullptr;
};

// Simulated mouse click at a point in client coordinates of window.
void ClickAt(wxWindow* window, const wxPoint& clientPoint);
