#include "ScreenProgrammerDialog.h"

#include <wx/font.h>
#include <wx/translation.h>

#include "ProgrammerTexts.h"
#include "Signal.h"

namespace brivon {

namespace {
constexpr int kStartStopId = 0;
}  // namespace

wxBEGIN_EVENT_TABLE(ScreenProgrammerDialog, wxDialog)
    EVT_BUTTON(kStartStopId, ScreenProgrammerDialog::OnStartStop)
    EVT_SHOW(ScreenProgrammerDialog::OnShow)
    EVT_SIZE(ScreenProgrammerDialog::OnSize)
wxEND_EVENT_TABLE()

ScreenProgrammerDialog::ScreenProgrammerDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxGetTranslation(brivon::kProgrammerTitle), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog") {
    SetMinSize(wxSize(300, 200));
    mainSizer = new wxBoxSizer(wxVERTICAL);

    statusText = new wxStaticText(this, wxID_ANY, wxGetTranslation(brivon::kReadyStatus), wxDefaultPosition,
                                  wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "staticText");
    statusText->SetFont(wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString));
    mainSizer->Add(statusText, 0, wxEXPAND, 0);

    // What went wrong, or what to do before Start; hidden while empty.
    noticeText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL, "staticText");
    noticeText->Hide();
    mainSizer->Add(noticeText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    progressGauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH,
                                wxDefaultValidator, "gauge");
    mainSizer->Add(progressGauge, 0, wxEXPAND | wxALL, 10);
    progressGauge->SetValue(0);

    panel = new ScreenProgrammer(this);
    mainSizer->Add(panel, 1, wxEXPAND | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    startStopButton = new wxButton(this, kStartStopId, wxGetTranslation(brivon::kStartLabel), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "button");
    buttonRow->Add(startStopButton, 0, wxALL, 5);
    buttonRow->Add(new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "staticText"),
                   1, wxEXPAND, 0);
    auto* exitButton = new wxButton(this, wxID_OK, wxGetTranslation(brivon::kExitLabel), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "button");
    // The stretching spacer keeps Exit at the right edge; a right-align flag
    // has no effect in a horizontal row (and the toolkit asserts on it).
    buttonRow->Add(exitButton, 0, wxALL, 5);
    mainSizer->Add(buttonRow, 0, wxEXPAND, 0);
    SetSizer(mainSizer);
    Layout();

    guiQueue = std::make_unique<WxGuiQueue>(*this, MakeFrameClock(*panel));
    view = std::make_unique<DialogTransmissionView>(*mainSizer, *statusText, *noticeText, *progressGauge,
                                                    *startStopButton, *panel, *guiQueue, [this] { OnLastByteSent(); });
    guiQueue->OnVerdictChanged([this] { ShowOutcome(); });
    worker = std::make_unique<ScreenProgrammerThread>(*view, *guiQueue);
    // Without its thread the dialog could only pretend to send.
    if (!worker->Launch()) startStopButton->Disable();
}

ScreenProgrammerDialog::~ScreenProgrammerDialog() {
    // Changes the worker has queued must not reach windows that are going
    // away; the worker, no longer waiting for them, then ends at once.
    guiQueue->Close();
    worker->End();
}

void ScreenProgrammerDialog::SetProgram(const brivon::Program& bytes) {
    program = bytes;
    worker->Transmission().SetProgram(program);
    progressGauge->SetRange(kStepsPerByte * static_cast<int>(program.size()));
}

void ScreenProgrammerDialog::OnStartStop(wxCommandEvent&) {
    brivon::TransmissionWorker& transmission = worker->Transmission();
    lastByteSent = false;
    if (transmission.IsRunning()) {
        view->SetButtonLabel(brivon::ButtonLabel::Start);
        transmission.Stop();
        view->ShowStatus({brivon::TransmissionStatus::Kind::Stopped});
    } else {
        view->SetButtonLabel(brivon::ButtonLabel::Stop);
        ShowDisplayNotice();
        guiQueue->UsePacing(framePacingAllowed);
        guiQueue->ExpectTransmission(program.size());
        transmission.Start();
    }
}

void ScreenProgrammerDialog::OnShow(wxShowEvent& event) {
    // The frame clock knows the display's rate once the window is mapped.
    if (event.IsShown()) CallAfter([this] { ShowDisplayNotice(); });
    event.Skip();
}

void ScreenProgrammerDialog::OnSize(wxSizeEvent& event) {
    if (view) view->WrapNotice();
    event.Skip();
}

void ScreenProgrammerDialog::ShowDisplayNotice() {
    view->ShowNotice(DialogTransmissionView::DisplayNotice(guiQueue->RefreshPeriodMs()));
}

void ScreenProgrammerDialog::OnLastByteSent() {
    lastByteSent = true;
    ShowOutcome();
}

void ScreenProgrammerDialog::ShowOutcome() {
    brivon::TransmissionWorker& transmission = worker->Transmission();
    const brivon::TransmissionVerdict& verdict = guiQueue->Verdict();
    if (const std::optional<brivon::MisreadRisk>& risk = verdict.Risk()) {
        // Nothing sent after a misread interval can help: the device's
        // checksum will refuse the program. A transmission the user stopped
        // keeps its "Stopped".
        if (transmission.IsRunning()) {
            view->SetButtonLabel(brivon::ButtonLabel::Start);
            transmission.Stop();
        } else if (!lastByteSent) {
            return;
        }
        lastByteSent = false;
        view->ShowFailure(*risk);
        return;
    }
    if (lastByteSent && verdict.AllClear()) {
        lastByteSent = false;
        view->ShowDone();
    }
}

}  // namespace brivon
