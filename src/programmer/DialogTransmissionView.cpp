#include "DialogTransmissionView.h"

#include <string_view>
#include <utility>

#include <wx/translation.h>

#include "ProgrammerTexts.h"

DialogTransmissionView::DialogTransmissionView(wxDialog& owner, wxSizer& sizer, wxStaticText& statusText,
                                               wxGauge& progressGauge, wxButton& button, ScreenProgrammer& flashPanel)
    : dialog(owner),
      mainSizer(sizer),
      status(statusText),
      gauge(progressGauge),
      startStop(button),
      panel(flashPanel),
      open(std::make_shared<const bool>(true)),
      openRef(open) {}

void DialogTransmissionView::Close() { open.reset(); }

wxString DialogTransmissionView::ShownText(const std::string& text) {
    const std::string_view countdown = brivon::kCountdownStatus;
    if (text.starts_with(countdown))
        return wxGetTranslation(brivon::kCountdownStatus) + wxString::FromUTF8(text.substr(countdown.size()));
    return wxGetTranslation(wxString::FromUTF8(text));
}

void DialogTransmissionView::Post(std::function<void()> change) {
    // The toolkit drops calls queued to a destroyed window, but the check
    // here does not depend on that: a change runs only while the dialog is
    // open, and Close runs on the same (GUI) thread as the changes.
    dialog.CallAfter([isOpen = openRef, change = std::move(change)] {
        if (isOpen.lock()) change();
    });
}

void DialogTransmissionView::SetStatus(const std::string& text) {
    status.SetLabel(ShownText(text));
    mainSizer.Layout();
}

void DialogTransmissionView::SetProgress(int value) { gauge.SetValue(value); }

void DialogTransmissionView::SetButtonLabel(const std::string& label) { startStop.SetLabel(ShownText(label)); }

void DialogTransmissionView::FlipPanel() { panel.Flip(); }

void DialogTransmissionView::ResetPanel() { panel.ResetLayout(); }
