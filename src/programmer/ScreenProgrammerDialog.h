#pragma once

#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "DialogTransmissionView.h"
#include "FlipRecorder.h"
#include "PanelSightWatch.h"
#include "PlatformDisplay.h"
#include "Program.h"
#include "ScreenProgrammer.h"
#include "SendingHolds.h"
#include "ScreenProgrammerThread.h"
#include "WxGuiQueue.h"

namespace brivon {

// The modal programming dialog: status line, progress gauge, the flashing
// panel, Start/Stop and Exit. Its worker thread sends the program while the
// dialog is open; closing it in any state ends the worker first.
class ScreenProgrammerDialog : public wxDialog {
public:
    explicit ScreenProgrammerDialog(wxWindow* parent);
    ~ScreenProgrammerDialog() override;

    // Copies the bytes to send and sizes the gauge to ten steps per byte.
    void SetProgram(const Program& bytes);

    // Whether transmissions follow the display's frames where its frame
    // timing is known (the default); off, each pause ends at its instant on
    // the steady clock. Takes effect at the next Start.
    void AllowFramePacing(bool allowed) { framePacingAllowed = allowed; }
    // Whether a transmission asks for a higher priority for the threads that
    // flip the panel (the default). Takes effect at the next Start.
    void AskPriority(bool asked);
    // Whether the screen is held awake (and the rest asked of the desktop)
    // now.
    bool HoldsDesktop() const { return sendingHolds->Held(); }
    // Whether the transmission started last is paced by frames.
    bool FramePaced() const { return guiQueue->PacesByFrames(); }
    // The flips of the latest transmission: when each reached the screen,
    // as far as the display told, and the frame it went out in.
    const std::vector<FlipTiming>& SentFlips() const { return flipRecorder.Flips(); }

    // The dialog's controls as the worker's changes reach them.
    DialogTransmissionView& View() { return *view; }

    virtual void OnStartStop(wxCommandEvent& event);
    virtual void OnShow(wxShowEvent& event);

    // The panel's size at the least: what the dialog gave it before it grew
    // with its texts.
    static inline const wxSize kSmallestPanel{390, 148};

private:
    // Another program destroyed the dialog's window: nothing more can reach
    // the screen, so sending ends and the dialog closes.
    void OnWindowDestroyed();
    // Sizes the status, the Start/Stop button and the room under the status
    // for the largest text each can show, so that no change of text moves
    // the panel, then the dialog for all of them.
    void FitEveryText();
    // Under the status: the warning about the flashing until the first
    // Start, and the refresh-rate advice where the display needs it.
    void ShowDisplayNotice();
    // The worker has sent the last byte: Done once every flip is known to
    // have reached the screen in time.
    void OnLastByteSent();
    // Says Failed and stops sending as soon as an interval may have been
    // misread; says Done once the last byte is sent and every interval is
    // clear.
    void ShowOutcome();

    wxBoxSizer* mainSizer;
    wxStaticText* statusText;
    wxStaticText* noticeText;
    wxGauge* progressGauge;
    ScreenProgrammer* panel;
    wxButton* startStopButton;
    // When each flip reached the screen, and the verdict on it; the queue
    // reports to it, so it outlives the queue.
    FlipRecorder flipRecorder{SyncDisplay};
    std::unique_ptr<WxGuiQueue> guiQueue;
    std::unique_ptr<DialogTransmissionView> view;
    std::unique_ptr<ScreenProgrammerThread> worker;
    // From Start to the outcome: what keeps the screen from showing the
    // panel ends the transmission in Failed.
    std::unique_ptr<PanelSightWatch> sightWatch;
    // Taken at Start, given back at the verdict, Stop and close.
    std::unique_ptr<SendingHolds> sendingHolds;
    Program program;
    bool framePacingAllowed = true;
    // Start was pressed once in this dialog.
    bool started = false;
    // The worker's Done came and waits for the verdict.
    bool lastByteSent = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace brivon
