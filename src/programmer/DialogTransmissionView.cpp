#include "DialogTransmissionView.h"

#include <utility>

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

void DialogTransmissionView::Post(std::function<void()> change) {
    // The toolkit drops calls queued to a destroyed window, but the check
    // here does not depend on that: a change runs only while the dialog is
    // open, and Close runs on the same (GUI) thread as the changes.
    dialog.CallAfter([isOpen = openRef, change = std::move(change)] {
        if (isOpen.lock()) change();
    });
}

void DialogTransmissionView::SetStatus(const std::string& text) {
    status.SetLabel(wxString::FromUTF8(text));
    mainSizer.Layout();
}

void DialogTransmissionView::SetProgress(int value) { gauge.SetValue(value); }

void DialogTransmissionView::SetButtonLabel(const std::string& label) { startStop.SetLabel(wxString::FromUTF8(label)); }

void DialogTransmissionView::FlipPanel() { panel.Flip(); }

void DialogTransmissionView::ResetPanel() { panel.ResetLayout(); }
