#include "SequencerNewDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "DeviceTable.h"
#include "EditMessages.h"
#include "EditRules.h"
#include "FieldWidth.h"
#include "TimeValue.h"

namespace brivon {

namespace {
constexpr int kDeviceChoiceWidth = 100;
}  // namespace

SequencerNewDialog::SequencerNewDialog(int deviceIndex, wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
    // Two columns, filled row by row: labels, inputs, buttons.
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    deviceLabel = new wxStaticText(this, wxID_ANY, _("Device"), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    deviceLabel->Wrap(-1);
    grid->Add(deviceLabel, 0, wxTOP | wxALIGN_BOTTOM | wxALIGN_CENTER_HORIZONTAL, 10);

    cycleLengthLabel =
        new wxStaticText(this, wxID_ANY, _("Cycle length"), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    cycleLengthLabel->Wrap(-1);
    grid->Add(cycleLengthLabel, 0, wxTOP | wxALIGN_BOTTOM | wxALIGN_CENTER_HORIZONTAL, 10);

    wxArrayString models;
    for (int index = 0; index < kDeviceCount; ++index) models.Add(DeviceModelText(index));
    deviceChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(kDeviceChoiceWidth, -1), models, 0,
                                wxDefaultValidator, "choice");
    // The index comes from an unchecked setting; the choice asserts on an
    // index it does not hold.
    deviceChoice->SetSelection(FindDevice(deviceIndex) ? deviceIndex : 0);
    // Wider where large type needs it to show a model whole.
    deviceChoice->SetMinSize(wxSize(std::max(kDeviceChoiceWidth, deviceChoice->GetBestSize().x), wxDefaultCoord));
    grid->Add(deviceChoice, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

    cycleField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                                wxDefaultValidator, "text");
    // Enter writes the cycle in its normal form, up to 49d 17:02:47.
    FitFieldToText(*cycleField, WidestTimeText(*cycleField));
    grid->Add(cycleField, 0, wxLEFT | wxRIGHT | wxBOTTOM, 15);
    cycleField->ChangeValue("00:00:00");

    createButton =
        new wxButton(this, wxID_OK, _("Create"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    grid->Add(createButton, 0, wxALL | wxALIGN_BOTTOM, 10);

    cancelButton =
        new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    grid->Add(cancelButton, 0, wxALL | wxALIGN_BOTTOM | wxALIGN_RIGHT, 10);

    // Window managers shorten a title that is wider than its window, and the
    // contents are narrower than the title (in German more so): the dialog is
    // at least as wide as its title needs, the grid centred in it.
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL);
    outer->SetMinSize(TitleBarWidth(*this), -1);
    SetSizer(outer);
    Layout();
    Fit();

    // Bound on the button itself, so the toolkit's own wxID_OK handling never
    // sees the click and cannot close the dialog with an invalid time.
    createButton->Bind(wxEVT_BUTTON, &SequencerNewDialog::OnCreate, this);
    cycleField->Bind(wxEVT_TEXT_ENTER, &SequencerNewDialog::OnCycleLengthEnter, this);
}

int SequencerNewDialog::TitleBarWidth(const wxTopLevelWindow& window) {
    // Title bars set their title in a bold face, beside the window icon and
    // the close, maximise and minimise buttons.
    constexpr int kIconAndButtonsWidth = 110;
    wxFont captionFont = window.GetFont();
    captionFont.MakeBold();
    int width = 0;
    int height = 0;
    window.GetTextExtent(window.GetTitle(), &width, &height, nullptr, nullptr, &captionFont);
    return width + window.FromDIP(kIconAndButtonsWidth);
}

SequencerNewDialog::~SequencerNewDialog() {
    createButton->Unbind(wxEVT_BUTTON, &SequencerNewDialog::OnCreate, this);
    cycleField->Unbind(wxEVT_TEXT_ENTER, &SequencerNewDialog::OnCycleLengthEnter, this);
}

int SequencerNewDialog::GetDeviceIndex() const { return deviceChoice->GetSelection(); }

bool SequencerNewDialog::AcceptCycleLength() {
    const Outcome<TimeValue> cycle = ParseCycleLength(cycleField->GetValue().utf8_string());
    if (!cycle.ok) {
        ShowEditError(this, kNewCycleError);
        return false;
    }
    cycleMs = cycle.value.ms;
    return true;
}

void SequencerNewDialog::OnCreate(wxCommandEvent&) {
    if (AcceptCycleLength()) EndModal(wxID_OK);
}

void SequencerNewDialog::OnCycleLengthEnter(wxCommandEvent&) {
    // Zero is shown normalised too; only Create refuses it.
    const wxString typed = cycleField->GetValue();
    if (typed.empty()) return;
    const Outcome<TimeValue> t = ParseTime(typed.utf8_string());
    if (t.ok) cycleField->ChangeValue(t.value.text);
}

}  // namespace brivon
