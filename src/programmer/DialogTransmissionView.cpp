/*
 * Turns the worker's transmission states into the dialog's translated words, progress, button
 * label and panel drawing. Notices under the status go through ShowNotice, then WrapNotice, then
 * GrowRoomForNotice. KeepRoomForNotices measures every candidate sentence first, so later notices
 * rarely change the layout. A Done status is not shown here: it goes to the onLastByteSent
 * callback, and the dialog later calls ShowDone.
 */
#include "DialogTransmissionView.h"

#include <cmath>
#include <string>
#include <utility>

#include <wx/translation.h>

#include "ProgrammerTexts.h"

namespace brivon {

namespace {
// NotShown, and any value not listed, fall through to the not-shown sentence.
const char* HidingSentence(HidingCause cause) {
    switch (cause) {
        case HidingCause::ScreenDark: return kScreenDarkSentence;
        case HidingCause::WindowHidden: return kWindowHiddenSentence;
        case HidingCause::Covered: return kCoveredSentence;
        case HidingCause::OffScreen: return kOffScreenSentence;
        case HidingCause::NotShown: break;
    }
    return kNotShownSentence;
}
}  // namespace

DialogTransmissionView::DialogTransmissionView(wxSizer& sizer, wxStaticText& statusText, wxStaticText& noticeLine,
                                               wxGauge& progressGauge, wxButton& button, ScreenProgrammer& flashPanel,
                                               std::function<void()> onLastByteSent)
    : mainSizer(sizer),
      status(statusText),
      notice(noticeLine),
      gauge(progressGauge),
      startStop(button),
      panel(flashPanel),
      lastByteSent(std::move(onLastByteSent)) {}

wxString DialogTransmissionView::ShownText(const TransmissionStatus& shown) {
    using Kind = TransmissionStatus::Kind;
    switch (shown.kind) {
        case Kind::Countdown:
            // The seconds follow the translated words, as numbers are not
            // translated.
            return wxGetTranslation(kCountdownStatus) + wxString::FromUTF8(std::to_string(shown.secondsLeft));
        case Kind::Programming: return wxGetTranslation(kProgrammingStatus);
        case Kind::Done: return wxGetTranslation(kDoneStatus);
        case Kind::Stopped: break;
    }
    return wxGetTranslation(kStoppedStatus);
}

wxString DialogTransmissionView::FailureSentence(const MisreadRisk& risk) {
    // The index is zero-based and is shown one-based: index 126 of 127 bytes reads as byte 127 of
    // 127.
    const int byte = static_cast<int>(risk.byteIndex + 1);
    const int bytes = static_cast<int>(risk.byteCount);
    if (risk.hidden) return wxString::Format(wxGetTranslation(HidingSentence(*risk.hidden)), byte, bytes);
    // The translated sentence must take its arguments in this order: the held-up milliseconds,
    // then the byte, then the byte count.
    return wxString::Format(wxGetTranslation(kFailureSentence), risk.HeldUpMs(), byte, bytes);
}

wxString DialogTransmissionView::DisplayNotice(std::optional<double> periodMs) {
    if (!periodMs || *periodMs <= 0) return {};
    // For example, a 16.67 ms period gives 60 Hz, and a period of 1000/29 ms gives 29 Hz.
    const double hz = 1000 / *periodMs;
    // A display announced at 29.97 Hz counts as 30.
    if (std::lround(hz) >= kLowestSafeRefreshHz) return {};
    return wxString::Format(wxGetTranslation(kSlowDisplaySentence), static_cast<int>(std::lround(hz)));
}

wxString DialogTransmissionView::NoticeBeforeFirstStart(const wxString& displayNotice) {
    const wxString warning = wxGetTranslation(kFlashWarning);
    return displayNotice.empty() ? warning : warning + '\n' + displayNotice;
}

std::vector<wxString> DialogTransmissionView::EveryNotice() {
    // A device takes at most 127 bytes; a screen held up for more than a
    // minute and a half is beyond any transmission.
    MisreadRisk longest;
    // These are the widest values the sentence can hold: byte 127 of 127, held up for five digits
    // of milliseconds.
    longest.byteIndex = 126;
    longest.byteCount = 127;
    longest.nominalMs = 0;
    longest.measuredMs = 99999;
    // The slowest rate with the advice has two digits (below 30 Hz).
    const wxString slowDisplay = DisplayNotice(1000.0 / 29);
    std::vector<wxString> notices = {NoticeBeforeFirstStart({}), NoticeBeforeFirstStart(slowDisplay), slowDisplay,
                                     FailureSentence(longest)};
    for (HidingCause cause : {HidingCause::ScreenDark, HidingCause::WindowHidden, HidingCause::Covered,
                              HidingCause::OffScreen, HidingCause::NotShown}) {
        longest.hidden = cause;
        notices.push_back(FailureSentence(longest));
    }
    return notices;
}

void DialogTransmissionView::ShowStatus(const TransmissionStatus& shown) {
    // The status label is left as it was; ShowDone sets it later.
    if (shown.kind == TransmissionStatus::Kind::Done) {
        lastByteSent();
        return;
    }
    status.SetLabel(ShownText(shown));
    mainSizer.Layout();
}

void DialogTransmissionView::ShowDone() {
    status.SetLabel(wxGetTranslation(kDoneStatus));
    mainSizer.Layout();
}

void DialogTransmissionView::ShowFailure(const MisreadRisk& risk) {
    status.SetLabel(wxGetTranslation(kFailedStatus));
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

void DialogTransmissionView::KeepRoomForNotices(int width, const std::vector<wxString>& texts) {
    noticeWidth = width;
    noticeRoom = wxSize(width, 0);
    for (const wxString& text : texts) {
        // The notice control itself is used as a ruler; WrapNotice puts the current text back
        // afterwards.
        notice.SetLabel(text);
        notice.Wrap(width);
        notice.InvalidateBestSize();
        // IncTo keeps the larger value of each dimension, so the room ends up as the tallest and
        // widest wrapped text.
        noticeRoom.IncTo(notice.GetBestSize());
    }
    notice.GetContainingSizer()->SetMinSize(noticeRoom);
    WrapNotice();
}

void DialogTransmissionView::WrapNotice() {
    notice.SetLabel(noticeText);
    // Before KeepRoomForNotices has run, the width is 0 and the text is not wrapped.
    if (noticeWidth > 0) notice.Wrap(noticeWidth);
    // The text does not resize itself: its best size is told.
    notice.InvalidateBestSize();
    GrowRoomForNotice();
    mainSizer.Layout();
}

void DialogTransmissionView::GrowRoomForNotice() {
    const int missing = notice.GetBestSize().y - noticeRoom.y;
    // A hidden notice, or one that already fits, leaves the room and the dialog as they are.
    if (!notice.IsShown() || missing <= 0) return;
    noticeRoom.y += missing;
    notice.GetContainingSizer()->SetMinSize(noticeRoom);
    wxWindow& dialog = *mainSizer.GetContainingWindow();
    // The minimum size is raised before the resize, so the dialog cannot then be shrunk below the
    // new room.
    dialog.SetMinSize(mainSizer.ComputeFittingWindowSize(&dialog));
    // Only the height grows, by exactly the missing pixels, so the panel keeps its size.
    dialog.SetSize(dialog.GetSize() + wxSize(0, missing));
}

void DialogTransmissionView::SetProgress(int value) { gauge.SetValue(value); }

void DialogTransmissionView::SetButtonLabel(ButtonLabel label) {
    startStop.SetLabel(wxGetTranslation(label == ButtonLabel::Start ? kStartLabel : kStopLabel));
}

namespace {
ScreenProgrammer::Drawing PanelDrawing(bool inFrame) {
    return inFrame ? ScreenProgrammer::Drawing::InFrame : ScreenProgrammer::Drawing::Now;
}
}  // namespace

void DialogTransmissionView::FlipPanel(bool inFrame) { panel.Flip(PanelDrawing(inFrame)); }

void DialogTransmissionView::ResetPanel(bool inFrame) { panel.ResetLayout(PanelDrawing(inFrame)); }

}  // namespace brivon
