#pragma once

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/string.h>

#include "ScreenProgrammer.h"
#include "TransmissionView.h"

namespace brivon {

// The programming dialog's controls as the worker's changes find them: the
// dialog's own words for every status and label, translated.
class DialogTransmissionView final : public brivon::TransmissionView {
public:
    DialogTransmissionView(wxSizer& mainSizer, wxStaticText& status, wxGauge& gauge, wxButton& startStop,
                           ScreenProgrammer& panel);

    // A status as the user reads it.
    static wxString ShownText(const brivon::TransmissionStatus& status);

    void ShowStatus(const brivon::TransmissionStatus& status) override;
    void SetProgress(int value) override;
    void SetButtonLabel(brivon::ButtonLabel label) override;
    void FlipPanel() override;
    void ResetPanel() override;

private:
    wxSizer& mainSizer;
    wxStaticText& status;
    wxGauge& gauge;
    wxButton& startStop;
    ScreenProgrammer& panel;
};

}  // namespace brivon
