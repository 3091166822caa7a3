#include "DialogTransmissionView.h"

#include <cmath>
#include <string>
#include <utility>

#include <wx/translation.h>

#include "ProgrammerTexts.h"

namespace brivon {

namespace {
// Space left and right of the sentence under the status.
constexpr int kNoticeMargin = 10;

const char* HidingSentence(brivon::HidingCause cause) {
    using brivon::HidingCause;
    switch (cause) {
        case HidingCause::ScreenDark: return brivon::kScreenDarkSentence;
        case HidingCause::WindowHidden: return brivon::kWindowHiddenSentence;
        case HidingCause::Covered: return brivon::kCoveredSentence;
        case HidingCause::OffScreen: return brivon::kOffScreenSentence;
        case HidingCause::NotShown: break;
    }
    return brivon::kNotShownSentence;
}
}  // namespace

DialogTransmissionView::DialogTransmissionView(wxSizer& sizer, wxStaticText& statusText, wxStaticText& noticeLine,
                                               wxGauge& progressGauge, wxButton& button, ScreenProgrammer& flashPanel,
                                               const GuiQueue& guiQueue, std::function<void()> onLastByteSent)
    : mainSizer(sizer),
      status(statusText),
      notice(noticeLine),
      gauge(progressGauge),
      startStop(button),
      panel(flashPanel),
      changes(guiQueue),
      lastByteSent(std::move(onLastByteSent)) {}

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

wxString DialogTransmissionView::FailureSentence(const brivon::MisreadRisk& risk) {
    const int byte = static_cast<int>(risk.byteIndex + 1);
    const int bytes = static_cast<int>(risk.byteCount);
    if (risk.hidden) return wxString::Format(wxGetTranslation(HidingSentence(*risk.hidden)), byte, bytes);
    return wxString::Format(wxGetTranslation(brivon::kFailureSentence), risk.HeldUpMs(), byte, bytes);
}

wxString DialogTransmissionView::DisplayNotice(std::optional<double> periodMs) {
    if (!periodMs || *periodMs <= 0) return {};
    const double hz = 1000 / *periodMs;
    // A display announced at 29.97 Hz counts as 30.
    if (std::lround(hz) >= brivon::kLowestSafeRefreshHz) return {};
    return wxString::Format(wxGetTranslation(brivon::kSlowDisplaySentence), static_cast<int>(std::lround(hz)));
}

void DialogTransmissionView::ShowStatus(const brivon::TransmissionStatus& shown) {
    if (shown.kind == brivon::TransmissionStatus::Kind::Done) {
        lastByteSent();
        return;
    }
    status.SetLabel(ShownText(shown));
    mainSizer.Layout();
}

void DialogTransmissionView::ShowDone() {
    status.SetLabel(wxGetTranslation(brivon::kDoneStatus));
    mainSizer.Layout();
}

void DialogTransmissionView::ShowFailure(const brivon::MisreadRisk& risk) {
    status.SetLabel(wxGetTranslation(brivon::kFailedStatus));
    ShowNotice(FailureSentence(risk));
}

void DialogTransmissionView::ShowNotice(const wxString& text) {
    // Unchanged, the dialog keeps its layout (the advice is looked at again
    // at every Start).
    if (text == noticeText) return;
    noticeText = text;
    notice.Show(!text.empty());
    WrapNotice();
}

void DialogTransmissionView::WrapNotice() {
    notice.SetLabel(noticeText);
    const int width = notice.GetParent()->GetClientSize().x - 2 * kNoticeMargin;
    if (width > 0) notice.Wrap(width);
    mainSizer.Layout();
}

void DialogTransmissionView::SetProgress(int value) { gauge.SetValue(value); }

void DialogTransmissionView::SetButtonLabel(brivon::ButtonLabel label) {
    startStop.SetLabel(
        wxGetTranslation(label == brivon::ButtonLabel::Start ? brivon::kStartLabel : brivon::kStopLabel));
}

ScreenProgrammer::Drawing DialogTransmissionView::PanelDrawing() const {
    return changes.PacesByFrames() ? ScreenProgrammer::Drawing::InFrame : ScreenProgrammer::Drawing::Now;
}

void DialogTransmissionView::FlipPanel() { panel.Flip(PanelDrawing()); }

void DialogTransmissionView::ResetPanel() { panel.ResetLayout(PanelDrawing()); }

}  // namespace brivon
