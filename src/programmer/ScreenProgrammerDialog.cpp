#include "ScreenProgrammerDialog.h"

#include <algorithm>
#include <vector>

#include <wx/font.h>
#include <wx/translation.h>

#include "PlatformWindow.h"
#include "DesktopHolds.h"
#include "ProgrammerTexts.h"
#include "Signal.h"

namespace brivon {

namespace {
constexpr int kStartStopId = 0;
// Space beside the status and around the sentence under it.
constexpr int kTextMargin = 10;
// The sentence under the status wraps at no fewer characters a line than
// these, at any text size.
constexpr int kNoticeLineChars = 45;

// The best size of window with each of labels, the largest in each
// direction; the window keeps its label.
wxSize LargestBestSize(wxWindow& window, const std::vector<wxString>& labels) {
    const wxString kept = window.GetLabel();
    wxSize largest;
    for (const wxString& label : labels) {
        window.SetLabel(label);
        window.InvalidateBestSize();
        largest.IncTo(window.GetBestSize());
    }
    window.SetLabel(kept);
    window.InvalidateBestSize();
    return largest;
}

// The room the largest of texts takes in window's font. (The toolkit's best
// size of a text in a font of its own is right only once it is shown; it
// rounds the text's extent up, by a pixel at most.)
wxSize LargestTextExtent(const wxWindow& window, const std::vector<wxString>& texts) {
    wxSize largest;
    for (const wxString& text : texts) largest.IncTo(window.GetTextExtent(text));
    return largest + wxSize(1, 1);
}
}  // namespace

wxBEGIN_EVENT_TABLE(ScreenProgrammerDialog, wxDialog)
    EVT_BUTTON(kStartStopId, ScreenProgrammerDialog::OnStartStop)
    EVT_SHOW(ScreenProgrammerDialog::OnShow)
wxEND_EVENT_TABLE()

ScreenProgrammerDialog::ScreenProgrammerDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxGetTranslation(kProgrammerTitle), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog") {
    mainSizer = new wxBoxSizer(wxVERTICAL);

    statusText = new wxStaticText(this, wxID_ANY, wxGetTranslation(kReadyStatus), wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "staticText");
    statusText->SetFont(wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString));
    mainSizer->Add(statusText, 0, wxEXPAND | wxLEFT | wxRIGHT, kTextMargin);

    // What went wrong, or what to do before Start; hidden while empty, in
    // a room that keeps its height.
    noticeText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, "staticText");
    noticeText->Hide();
    auto* noticeRoom = new wxBoxSizer(wxVERTICAL);
    noticeRoom->Add(noticeText, 0, wxEXPAND, 0);
    // A sizer whose windows are all hidden counts as hidden, room and all:
    // the spacer keeps it.
    noticeRoom->AddSpacer(0);
    mainSizer->Add(noticeRoom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kTextMargin);

    progressGauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH,
                                wxDefaultValidator, "gauge");
    mainSizer->Add(progressGauge, 0, wxEXPAND | wxALL, 10);
    progressGauge->SetValue(0);

    panel = new ScreenProgrammer(this);
    panel->SetMinSize(kSmallestPanel);
    mainSizer->Add(panel, 1, wxEXPAND | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    startStopButton = new wxButton(this, kStartStopId, wxGetTranslation(kStartLabel), wxDefaultPosition, wxDefaultSize,
                                   0, wxDefaultValidator, "button");
    buttonRow->Add(startStopButton, 0, wxALL, 5);
    buttonRow->Add(new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "staticText"),
                   1, wxEXPAND, 0);
    auto* exitButton = new wxButton(this, wxID_OK, wxGetTranslation(kExitLabel), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button");
    // The stretching spacer keeps Exit at the right edge; a right-align flag
    // has no effect in a horizontal row (and the toolkit asserts on it).
    buttonRow->Add(exitButton, 0, wxALL, 5);
    mainSizer->Add(buttonRow, 0, wxEXPAND, 0);
    SetSizer(mainSizer);

    guiQueue = std::make_unique<WxGuiQueue>(*this, flipRecorder, MakeFrameClock(*panel));
    view = std::make_unique<DialogTransmissionView>(*mainSizer, *statusText, *noticeText, *progressGauge,
                                                    *startStopButton, *panel, [this] { OnLastByteSent(); });
    flipRecorder.OnVerdictChanged([this] { ShowOutcome(); });
    sightWatch =
        std::make_unique<PanelSightWatch>(*panel, [this](HidingCause cause) { flipRecorder.NoteHidden(cause); });
    FitEveryText();
    view->ShowNotice(DialogTransmissionView::NoticeBeforeFirstStart({}));
    worker = std::make_unique<ScreenProgrammerThread>(*view, *guiQueue);
    OnDestroyedElsewhere(*this, [this] { OnWindowDestroyed(); });
    // Without its thread the dialog could only pretend to send.
    if (!worker->Launch()) startStopButton->Disable();
    sendingHolds = MakeSendingHolds([guiThread = CurrentThreadId(), this] {
        std::vector<ThreadId> threads{guiThread};
        if (const ThreadId workerThread = worker->SystemThreadId()) threads.push_back(workerThread);
        return threads;
    });
}

ScreenProgrammerDialog::~ScreenProgrammerDialog() {
    // Changes the worker has queued must not reach windows that are going
    // away; the worker, no longer waiting for them, then ends at once.
    sightWatch.reset();
    sendingHolds->Release();
    guiQueue->Close();
    flipRecorder.OnVerdictChanged(nullptr);
    worker->End();
}

void ScreenProgrammerDialog::SetProgram(const Program& bytes) {
    program = bytes;
    worker->Transmission().SetProgram(program);
    progressGauge->SetRange(kStepsPerByte * static_cast<int>(program.size()));
}

void ScreenProgrammerDialog::AskPriority(bool asked) { sendingHolds->Leave(kPriorityNeed, !asked); }

void ScreenProgrammerDialog::OnStartStop(wxCommandEvent&) {
    TransmissionWorker& transmission = worker->Transmission();
    lastByteSent = false;
    if (transmission.IsRunning()) {
        view->SetButtonLabel(ButtonLabel::Start);
        transmission.Stop();
        sightWatch->End();
        sendingHolds->Release();
        view->ShowStatus({TransmissionStatus::Kind::Stopped});
    } else {
        view->SetButtonLabel(ButtonLabel::Stop);
        started = true;
        ShowDisplayNotice();
        guiQueue->UsePacing(framePacingAllowed);
        flipRecorder.ExpectTransmission(program.size());
        sendingHolds->Take();
        sightWatch->Begin();
        transmission.Start();
    }
}

void ScreenProgrammerDialog::OnShow(wxShowEvent& event) {
    // The frame clock knows the display's rate once the window is mapped.
    if (event.IsShown()) CallAfter([this] { ShowDisplayNotice(); });
    event.Skip();
}

void ScreenProgrammerDialog::FitEveryText() {
    using Kind = TransmissionStatus::Kind;
    std::vector<wxString> statuses{wxGetTranslation(kReadyStatus), wxGetTranslation(kFailedStatus)};
    for (const Kind kind : {Kind::Programming, Kind::Done, Kind::Stopped})
        statuses.push_back(DialogTransmissionView::ShownText({kind}));
    for (int secondsLeft = 1; secondsLeft <= 3; ++secondsLeft)
        statuses.push_back(DialogTransmissionView::ShownText({Kind::Countdown, secondsLeft}));
    statusText->SetMinSize(LargestTextExtent(*statusText, statuses));
    startStopButton->SetMinSize(
        LargestBestSize(*startStopButton, {wxGetTranslation(kStartLabel), wxGetTranslation(kStopLabel)}));

    // The sentences wrap at the width the rest of the dialog needs, or
    // wider where lines of that width would be too short to read well.
    const int noticeWidth =
        std::max(mainSizer->CalcMin().x - 2 * kTextMargin, kNoticeLineChars * noticeText->GetCharWidth());
    view->KeepRoomForNotices(noticeWidth, DialogTransmissionView::EveryNotice());
    // The dialog can be made larger, never too small for its texts.
    Fit();
    SetMinSize(GetSize());
}

void ScreenProgrammerDialog::OnWindowDestroyed() {
    sightWatch->End();
    worker->Transmission().Stop();
    guiQueue->Close();
    flipRecorder.OnVerdictChanged(nullptr);
    // Out of the toolkit's event handling first.
    CallAfter([this] {
        if (IsModal()) EndModal(wxID_CANCEL);
    });
}

void ScreenProgrammerDialog::ShowDisplayNotice() {
    const wxString advice = DialogTransmissionView::DisplayNotice(guiQueue->RefreshPeriodMs());
    view->ShowNotice(started ? advice : DialogTransmissionView::NoticeBeforeFirstStart(advice));
}

void ScreenProgrammerDialog::OnLastByteSent() {
    lastByteSent = true;
    ShowOutcome();
}

void ScreenProgrammerDialog::ShowOutcome() {
    TransmissionWorker& transmission = worker->Transmission();
    const TransmissionVerdict& verdict = flipRecorder.Verdict();
    if (const std::optional<MisreadRisk>& risk = verdict.Risk()) {
        // Nothing sent after a misread interval can help: the device's
        // checksum will refuse the program. A transmission the user stopped
        // keeps its "Stopped".
        if (transmission.IsRunning()) {
            view->SetButtonLabel(ButtonLabel::Start);
            transmission.Stop();
        } else if (!lastByteSent) {
            return;
        }
        lastByteSent = false;
        sightWatch->End();
        sendingHolds->Release();
        view->ShowFailure(*risk);
        return;
    }
    if (lastByteSent && verdict.AllClear()) {
        lastByteSent = false;
        sightWatch->End();
        sendingHolds->Release();
        view->ShowDone();
    }
}

}  // namespace brivon
