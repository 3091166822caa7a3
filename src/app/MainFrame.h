#pragma once

#include <cstddef>
#include <vector>

#include <wx/colour.h>
#include <wx/frame.h>

#include "OutputRowHost.h"
#include "Program.h"
#include "Sequence.h"
#include "TimeValue.h"

class wxBoxSizer;
class wxButton;
class wxFlexGridSizer;
class wxGauge;
class wxMenuItem;
class wxStaticText;
class wxTextCtrl;
class wxToolBar;
class SequencerOutput;

// Tool ids of the main tool bar. The ON/OFF buttons use the output numbers
// 0 to 4 as their ids; they send button events, the tools menu events, so
// the two never meet.
enum MainTool : int { ToolNew = 0, ToolOpen = 1, ToolSave = 2, ToolAdd = 3, ToolDelete = 4, ToolRepeat = 5 };

// The program's only window. It holds the open sequence: one row per output
// (an ON/OFF button over a timeline), the cycle length and the selection.
// Two pieces of document state live in the tool bar: the sequence is
// modified exactly while the Save tool is enabled, and it repeats exactly
// while the Repeat Sequence tool is checked.
class MainFrame : public wxFrame, public OutputRowHost {
public:
    MainFrame(const wxString& title, const wxSize& size);
    ~MainFrame() override;

    // Window geometry and device model, kept per user between runs.
    void LoadSettings();
    void SaveSettings();

    // Title mark and Save tool.
    void SetModified(bool modified);
    bool IsModified() const;
    // Shows the rows and fields of an open sequence, or closes it: hides
    // them, destroys the rows and forgets the file name.
    void SetSequenceOpen(bool open);
    bool IsSequenceOpen() const { return sequenceOpen; }
    bool IsRepeatOn() const;

    // Gauge range and rows of a device of the table; any other index does nothing.
    void ApplyDevice(int index);
    void CreateOutputRows(int count, wxFlexGridSizer& grid);
    void DestroyOutputRows();
    void SelectOutput(SequencerOutput* row) override;
    // SequencerOutput::SelectMode or AddMode on every row; clears the selection.
    void SetEditMode(int mode);
    void ChangeAdded() override;
    // Output's state at the start of the cycle together with its button's
    // label and colour, so that the two always agree.
    void SetOutputInitialState(std::size_t output, bool on);

    // Makes t the cycle length of the sequence and of every row.
    void ApplyCycleTime(const brivon::TimeValue& t, bool scale);

    brivon::Program CompileProgram() const;
    // Shows the compiled program's length on the memory gauge.
    void UpdateMemoryUsage();

    // The open sequence as a document (no selection), and the reverse: opens
    // sequence in the window, not modified.
    brivon::Sequence CurrentSequence() const;
    void ShowSequence(const brivon::Sequence& sequence);

    const std::vector<SequencerOutput*>& GetOutputs() const { return outputs; }
    SequencerOutput* GetSelectedOutput() const { return selectedOutput; }
    const brivon::TimeValue& GetCycleTime() const { return cycleTime; }
    int GetDeviceIndex() const { return deviceIndex; }

protected:
    virtual void OnAddTool(wxCommandEvent& event);
    virtual void OnDeleteTool(wxCommandEvent& event);
    virtual void OnRepeatTool(wxCommandEvent& event);
    virtual void OnOutputButton(wxCommandEvent& event);
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnClose(wxCloseEvent& event);
    virtual void OnCycleEnter(wxCommandEvent& event);
    virtual void OnStartEnter(wxCommandEvent& event);
    virtual void OnEndEnter(wxCommandEvent& event);

    wxBoxSizer* topSizer = nullptr;
    wxBoxSizer* bottomSizer = nullptr;
    wxFlexGridSizer* outputGrid = nullptr;
    wxMenuItem* newItem = nullptr;
    wxMenuItem* openItem = nullptr;
    wxMenuItem* saveItem = nullptr;
    wxMenuItem* saveAsItem = nullptr;
    wxMenuItem* exitItem = nullptr;
    wxMenuItem* aboutItem = nullptr;
    wxToolBar* toolBar = nullptr;
    wxStaticText* cycleLabel = nullptr;
    wxStaticText* percentLabel = nullptr;
    wxStaticText* startLabel = nullptr;
    wxStaticText* endLabel = nullptr;
    wxStaticText* memoryLabel = nullptr;
    wxTextCtrl* cycleText = nullptr;
    wxTextCtrl* startText = nullptr;
    wxTextCtrl* startPercentText = nullptr;
    wxTextCtrl* endText = nullptr;
    wxTextCtrl* endPercentText = nullptr;
    wxGauge* memoryGauge = nullptr;
    wxButton* programButton = nullptr;
    std::vector<wxButton*> outputButtons;
    wxColour onColour;
    wxColour offColour;
    std::vector<SequencerOutput*> outputs;
    SequencerOutput* selectedOutput = nullptr;
    brivon::TimeValue cycleTime;
    brivon::TimeValue startTime;
    brivon::TimeValue endTime;
    double startFraction = 0.0;
    double endFraction = 0.0;
    bool sequenceOpen = false;
    wxString fileName;
    int deviceIndex = 0;

private:
    void BuildToolBar();
    void BuildFieldGrid();
    void BuildMemoryColumn();
    void BuildMenuBar();
    void ConnectEvents();
    void DisconnectEvents();
    // Shows or hides the rows and the bottom bar with every window in them.
    void ShowSequenceBody(bool shown);
    void ShowSelection(SequencerOutput& row);
    void ClearSelectionFields();
    // Columns all growable, so that they share the width equally.
    void SetOutputColumns(wxFlexGridSizer& grid, int count);
};
