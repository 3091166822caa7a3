#include "DialogTransmissionView.h"

#include <string>

#include <wx/translation.h>

#include "ProgrammerTexts.h"

namespace brivon {

DialogTransmissionView::DialogTransmissionView(wxSizer& sizer, wxStaticText& statusText, wxGauge& progressGauge,
                                               wxButton& button, ScreenProgrammer& flashPanel)
    : mainSizer(sizer), status(statusText), gauge(progressGauge), startStop(button), panel(flashPanel) {}

wxString DialogTransmissionView::ShownText(const brivon::TransmissionStatus& shown) {
    using Kind = brivon::TransmissionStatus::Kind;
    switch (shown.kind) {
        case Kind::Countdown:
            // The seconds follow the translated words, as numbers are not
            // translated.
            return wxGetTranslation(brivon::kCountdownStatus) + wxString::FromUTF8(std::to_string(shown.secondsLeft));
        case Kind::Programming: return wxGetTranslation(brivon::kProgrammingStatus);
        case Kind::Done: return wxGetTranslation(brivon::kDoneStatus);
        case Kind::Stopped: break;
    }
    return wxGetTranslation(brivon::kStoppedStatus);
}

void DialogTransmissionView::ShowStatus(const brivon::TransmissionStatus& shown) {
    status.SetLabel(ShownText(shown));
    mainSizer.Layout();
}

void DialogTransmissionView::SetProgress(int value) { gauge.SetValue(value); }

void DialogTransmissionView::SetButtonLabel(brivon::ButtonLabel label) {
    startStop.SetLabel(
        wxGetTranslation(label == brivon::ButtonLabel::Start ? brivon::kStartLabel : brivon::kStopLabel));
}

void DialogTransmissionView::FlipPanel() { panel.Flip(); }

void DialogTransmissionView::ResetPanel() { panel.ResetLayout(); }

}  // namespace brivon
