#pragma once

#include <atomic>

#include <wx/thread.h>

#include "GuiQueue.h"
#include "ThreadPriority.h"
#include "TransmissionClock.h"
#include "TransmissionView.h"
#include "TransmissionWorker.h"

namespace brivon {

// The programming dialog's worker thread. Joinable, so that the dialog can
// wait for its end before its windows go away.
class ScreenProgrammerThread : public wxThread {
public:
    // As debuggers and the system's task list show it.
    static constexpr char kName[] = "brivon-program";

    ScreenProgrammerThread(TransmissionView& view, GuiQueue& gui);

    // Start, Stop and the program, from the GUI thread.
    TransmissionWorker& Transmission() { return transmission; }

    // Creates and runs the system thread; false when it cannot be started.
    bool Launch();
    // Makes Entry return promptly and waits for it.
    void End();
    // The system thread's id once it runs; 0 before.
    ThreadId SystemThreadId() const { return systemThreadId; }

protected:
    ExitCode Entry() override;

private:
    SteadyTransmissionClock clock;
    TransmissionWorker transmission;
    bool launched = false;
    std::atomic<ThreadId> systemThreadId{0};
};

}  // namespace brivon
