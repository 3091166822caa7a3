/*
 * Runs wx inside the test's main and turns wx asserts and logged warnings or errors into test
 * failures. The pump helpers spin the event loop with wxYield and 2 ms naps until a condition
 * holds or a deadline passes; EventWatch counts events as a global filter; ScopedSettingsHome
 * redirects HOME and XDG_CONFIG_HOME to a temporary folder that WxTest's store helpers write and
 * read.
 */
#include "WxTestHarness.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <wx/fileconf.h>
#include <wx/stdpaths.h>
#include <wx/uiaction.h>

// Counts every modal dialog before the base hook answers it; a wxID_NONE result becomes
// wxID_CANCEL, so the dialog ends as cancelled.
int GTestModalHook::Enter(wxDialog* dialog) {
    ++entered;
    const int rc = wxTestingModalHook::Enter(dialog);
    return rc == wxID_NONE ? wxID_CANCEL : rc;
}

void GTestModalHook::ReportFailure(const wxString& message) { ADD_FAILURE() << message.utf8_string(); }

// A condition that already holds returns at once without pumping; a timeout is reported only right
// after a false check.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// CallAfter queues behind everything already pending, so reaching the flag means those ran first.
bool PumpPastQueued(wxEvtHandler& handler) {
    bool reached = false;
    handler.CallAfter([&reached] { reached = true; });
    return PumpUntil([&] { return reached; });
}

// Only compares the pointer with the top-level list, which drops the window once it is deleted, so
// the pointer may already dangle.
bool PumpUntilDestroyed(const wxTopLevelWindow* window) {
    return PumpUntil([&] { return !wxTopLevelWindows.Find(window); });
}

// E.g. the rect changes at 0 and 100 ms, then holds: stableSince becomes 100, and true comes at
// the first check more than 150 ms later, about 250 ms in.
bool PumpUntilGeometryStable(const wxWindow& window) {
    wxRect last = window.GetScreenRect();
    auto stableSince = std::chrono::steady_clock::now();
    return PumpUntil([&] {
        const wxRect now = window.GetScreenRect();
        if (now != last) {
            last = now;
            stableSince = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - stableSince > std::chrono::milliseconds(150);
    });
}

void PumpForTimeItself(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

EventWatch::EventWatch(wxEventType watched, const wxObject* from) : type(watched), source(from) {
    // Registered for every handler in the process until destruction, so the watch must outlive the
    // events it counts.
    wxEvtHandler::AddFilter(this);
}

EventWatch::~EventWatch() { wxEvtHandler::RemoveFilter(this); }

int EventWatch::FilterEvent(wxEvent& event) {
    if (event.GetEventType() == type && (!source || event.GetEventObject() == source))
        sources.push_back(event.GetEventObject());
    return Event_Skip;
}

bool EventWatch::Saw(const wxObject* from) const {
    return std::find(sources.begin(), sources.end(), from) != sources.end();
}

bool PumpUntilHandled(const EventWatch& watch) {
    return PumpUntil([&] { return watch.Count() > 0; }) && PumpPastQueued();
}

namespace {
std::string GetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
void RestoreEnv(const char* name, const std::string& value) {
    // An unset variable and an empty one both read back as empty, so either ends up unset.
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}
}  // namespace

// The old values are read in the initializers, before the body sets the new ones.
ScopedSettingsHome::ScopedSettingsHome() : oldHome(GetEnv("HOME")), oldConfigHome(GetEnv("XDG_CONFIG_HOME")) {
    std::filesystem::create_directories(root / ".config");
    setenv("HOME", root.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / ".config").c_str(), 1);
}

ScopedSettingsHome::~ScopedSettingsHome() {
    RestoreEnv("HOME", oldHome);
    RestoreEnv("XDG_CONFIG_HOME", oldConfigHome);
}

std::filesystem::path ScopedSettingsHome::SettingsFile() const { return root / ".config" / "Brivon Controls.conf"; }

void WxTest::WriteStore(const std::string& text) const {
    std::filesystem::create_directories(settingsHome.SettingsFile().parent_path());
    std::ofstream(settingsHome.SettingsFile()) << text;
}

std::optional<long> WxTest::StoredValue(const char* key, const char* group) const {
    // A fresh wxFileConfig per call reads what is on disk now; the key is looked up as /group/key,
    // and a missing one gives nullopt.
    wxFileConfig store(wxEmptyString, wxEmptyString, settingsHome.SettingsFile().string(), wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
    long value = 0;
    if (!store.Read(wxString("/") + group + "/" + key, &value)) return std::nullopt;
    return value;
}

void ClickAt(wxWindow* window, const wxPoint& clientPoint) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->ClientToScreen(clientPoint));
    wxYield();
    simulator.MouseClick();
    wxYield();
}

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    ADD_FAILURE() << "wx assert " << cond.utf8_string() << " in " << func.utf8_string() << " at " << file.utf8_string()
                  << ":" << line << ": " << msg.utf8_string();
}

// Errors the program logs become test failures instead of modal boxes.
class GTestLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
        // wxLOG_Warning and the more severe levels, which have lower values, fail the test; plain
        // messages, info and debug are dropped.
        if (level <= wxLOG_Warning) ADD_FAILURE() << "logged: " << text.utf8_string();
    }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // test discovery needs no display
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wx (is there a display?)\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new GTestLog);
    // The XDG layout puts the settings under XDG_CONFIG_HOME, the variable ScopedSettingsHome
    // redirects.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
