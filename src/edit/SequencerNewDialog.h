#pragma once

#include <cstdint>

#include <wx/dialog.h>

class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace brivon {

// Asks for the device model and the cycle length of a new sequence. Create
// closes it (wxID_OK) only with a valid, non-zero cycle length; Cancel and
// the close box give wxID_CANCEL. Enter in the cycle field normalises the
// text and never closes the dialog.
class SequencerNewDialog : public wxDialog {
public:
    // An initial device index outside the device table preselects the first
    // model.
    SequencerNewDialog(int deviceIndex, wxWindow* parent, const wxString& title, const wxSize& size = wxDefaultSize);
    ~SequencerNewDialog() override;

    // The chosen device index, 0 to 2.
    int GetDeviceIndex() const;
    // The accepted cycle length in milliseconds; meaningful after wxID_OK.
    std::uint32_t GetCycleMs() const { return cycleMs; }

    // What Create does before it closes the dialog: takes a valid, non-zero
    // cycle length from the field into cycleMs and returns true, or shows the
    // error box and returns false.
    bool AcceptCycleLength();

    // The width a window needs for its whole title in a title bar.
    static int TitleBarWidth(const wxTopLevelWindow& window);

protected:
    virtual void OnCreate(wxCommandEvent& event);
    virtual void OnCycleLengthEnter(wxCommandEvent& event);

private:
    wxStaticText* deviceLabel;
    wxStaticText* cycleLengthLabel;
    wxChoice* deviceChoice;
    wxTextCtrl* cycleField;
    wxButton* createButton;
    wxButton* cancelButton;
    std::uint32_t cycleMs = 0;
};

}  // namespace brivon
