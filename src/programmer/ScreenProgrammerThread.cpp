#include "ScreenProgrammerThread.h"

#include <wx/log.h>

namespace brivon {

namespace {
// A little above normal; asked for only once the thread runs, because on a
// thread not yet created it shows a message box.
constexpr unsigned int kWorkerPriority = 55;
}  // namespace

ScreenProgrammerThread::ScreenProgrammerThread(TransmissionView& view, GuiQueue& gui)
    : wxThread(wxTHREAD_JOINABLE), transmission(view, gui, clock) {}

bool ScreenProgrammerThread::Launch() {
    wxLogNull quiet;
    launched = Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
    return launched;
}

void ScreenProgrammerThread::End() {
    transmission.RequestExit();
    if (launched) Wait(wxTHREAD_WAIT_BLOCK);
    launched = false;
}

wxThread::ExitCode ScreenProgrammerThread::Entry() {
    systemThreadId = CurrentThreadId();
    {
        // A refused priority would be logged, and logging from here may open
        // a window; the transmission runs as well without it.
        wxLogNull quiet;
        SetNameForCurrent(kName);
        SetPriority(kWorkerPriority);
    }
    transmission.Run();
    return nullptr;
}

}  // namespace brivon
