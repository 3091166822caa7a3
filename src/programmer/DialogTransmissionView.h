#pragma once

#include <memory>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ScreenProgrammer.h"
#include "TransmissionView.h"

// Carries the worker's changes to the programming dialog's controls on the
// GUI thread, in order, until the dialog begins to close.
class DialogTransmissionView final : public brivon::TransmissionView {
public:
    DialogTransmissionView(wxDialog& dialog, wxSizer& mainSizer, wxStaticText& status, wxGauge& gauge,
                           wxButton& startStop, ScreenProgrammer& panel);

    // From now on no posted change runs: the dialog is being destroyed.
    void Close();

    // A text of the worker as the user reads it: looked up in the
    // translations; the countdown is looked up without its seconds.
    static wxString ShownText(const std::string& text);

    void Post(std::function<void()> change) override;
    void SetStatus(const std::string& text) override;
    void SetProgress(int value) override;
    void SetButtonLabel(const std::string& label) override;
    void FlipPanel() override;
    void ResetPanel() override;

private:
    wxDialog& dialog;
    wxSizer& mainSizer;
    wxStaticText& status;
    wxGauge& gauge;
    wxButton& startStop;
    ScreenProgrammer& panel;
    // Owned by the GUI thread; the worker copies only the weak reference,
    // which never changes.
    std::shared_ptr<const bool> open;
    const std::weak_ptr<const bool> openRef;
};
