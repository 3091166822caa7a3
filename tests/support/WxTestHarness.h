#pragma once

// Shared harness for window tests: wx runs in the test's main, library
// asserts and logged errors fail the test, unexpected modal dialogs are
// cancelled and fail the test, and each test gets its own settings store.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/eventfilter.h>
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

    // How many modal dialogs came up in the process so far, answered by an
    // expectation or by the safety net.
    static int Entered() { return entered; }

protected:
    int Enter(wxDialog* dialog) override;
    void ReportFailure(const wxString& message) override;

private:
    static inline int entered = 0;
};

// Notices the modal dialogs that come up from its creation on.
class DialogWatch {
public:
    int Came() const { return GTestModalHook::Entered() - before; }

private:
    int before = GTestModalHook::Entered();
};

// Pumps events until condition holds or timeout passes; returns whether it held.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// Pumps until a call queued to handler now has run: every event and call
// queued before it has then been handled too.
bool PumpPastQueued(wxEvtHandler& handler = *wxTheApp);
// Pumps until window is destroyed and deleted.
bool PumpUntilDestroyed(const wxTopLevelWindow* window);
// Pumps until window's place and size have stopped changing for 150 ms: on
// a busy machine GTK reports the final geometry a little after the window
// appears. Returns whether that happened within the timeout.
bool PumpUntilGeometryStable(const wxWindow& window);
// Pumps events for the whole duration, for tests where the time is the
// point: nothing may happen during it, or something happens at a moment
// chosen by the test. Every other wait is on a condition.
void PumpForTimeItself(std::chrono::milliseconds duration);

// Notices the events of one type, from one window or from any, that the
// program handles from its creation on; they are seen before any handler
// and counted whatever the handlers do with them.
class EventWatch : public wxEventFilter {
public:
    explicit EventWatch(wxEventType type, const wxObject* source = nullptr);
    ~EventWatch() override;
    EventWatch(const EventWatch&) = delete;
    EventWatch& operator=(const EventWatch&) = delete;

    int FilterEvent(wxEvent& event) override;

    int Count() const { return static_cast<int>(sources.size()); }
    bool Saw(const wxObject* from) const;

private:
    wxEventType type;
    const wxObject* source;
    std::vector<const wxObject*> sources;
};

// Pumps until the watch saw an event and its handlers, and what they
// queued, have run.
bool PumpUntilHandled(const EventWatch& watch);

// Pumps until the watch saw an event from each of windows: for paint
// events, until each has reached the screen.
template <class Windows>
bool PumpUntilEachSeen(const EventWatch& watch, const Windows& windows) {
    return PumpUntil([&] {
        for (const wxWindow* window : windows)
            if (!watch.Saw(window)) return false;
        return true;
    });
}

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
    // Writes text as the whole settings store, as a program or a user may
    // have left it.
    void WriteStore(const std::string& text) const;
    // The number stored under key in a group of the store, by default the
    // Sequencer group, if any.
    std::optional<long> StoredValue(const char* key, const char* group = "Sequencer") const;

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
