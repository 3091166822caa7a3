#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/string.h>

#include "ScreenProgrammer.h"
#include "TransmissionVerdict.h"
#include "TransmissionView.h"

namespace brivon {

// The programming dialog's controls as the worker's changes find them: the
// dialog's own words for every status and label, translated. The worker's
// Done goes to the dialog, which says it only once every flip is known to
// have reached the screen in time.
class DialogTransmissionView final : public TransmissionView {
public:
    DialogTransmissionView(wxSizer& mainSizer, wxStaticText& status, wxStaticText& notice, wxGauge& gauge,
                           wxButton& startStop, ScreenProgrammer& panel, std::function<void()> onLastByteSent);

    // A status as the user reads it.
    static wxString ShownText(const TransmissionStatus& status);
    // What happened and what to do, once an interval may have been misread.
    static wxString FailureSentence(const MisreadRisk& risk);
    // What to do on a display refreshing every periodMs; empty where its
    // rate is safe or unknown.
    static wxString DisplayNotice(std::optional<double> periodMs);
    // The sentence under the status until the first Start: the warning
    // about the flashing, then the display's advice, if any.
    static wxString NoticeBeforeFirstStart(const wxString& displayNotice);
    // Every sentence the dialog can show under the status, with the widest
    // numbers it can hold: the dialog keeps room for the tallest.
    static std::vector<wxString> EveryNotice();

    void ShowStatus(const TransmissionStatus& status) override;
    void ShowDone();
    // "Programming...Failed" with the reason under it.
    void ShowFailure(const MisreadRisk& risk);
    // The sentence under the status; empty hides it.
    void ShowNotice(const wxString& text);
    // Sentences wrap at width; the room under the status holds the tallest
    // of texts so wrapped, shown or not, so that no sentence moves the panel.
    void KeepRoomForNotices(int width, const std::vector<wxString>& texts);
    void SetProgress(int value) override;
    void SetButtonLabel(ButtonLabel label) override;
    void FlipPanel(bool inFrame) override;
    void ResetPanel(bool inFrame) override;

private:
    void WrapNotice();
    // Makes the room under the status, and the dialog with it, taller where
    // a sentence needs more than it has; the panel keeps its size.
    void GrowRoomForNotice();

    wxSizer& mainSizer;
    wxStaticText& status;
    wxStaticText& notice;
    wxString noticeText;
    // The width sentences wrap at, and the room kept for them.
    int noticeWidth = 0;
    wxSize noticeRoom;
    wxGauge& gauge;
    wxButton& startStop;
    ScreenProgrammer& panel;
    std::function<void()> lastByteSent;
};

}  // namespace brivon
