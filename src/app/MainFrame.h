#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <wx/colour.h>
#include <wx/frame.h>

#include "MouseReleaseWait.h"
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

// Results of the save flow (SaveSequence).
enum SaveResult : int {
    SaveFailed = 0,     // the file could not be written
    SaveDone = 1,       // written, or the user chose not to save
    SaveCancelled = 2,  // the user cancelled the prompt or the file dialog
};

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
    // Moves the start (end) of the selected interval to t, after asking when
    // t runs over the neighbouring interval.
    void MoveStart(const brivon::TimeValue& t);
    void MoveEnd(const brivon::TimeValue& t);
    // Takes what is typed in the time fields into the sequence before a
    // command uses it; false when a field keeps text that differs from the
    // sequence, and the command must stop.
    bool SettlePendingEdits();

    brivon::Program CompileProgram() const;
    // Shows the compiled program's length on the memory gauge.
    void UpdateMemoryUsage();

    // The open sequence as a document (no selection), and the reverse: opens
    // sequence in the window, not modified.
    brivon::Sequence CurrentSequence() const;
    void ShowSequence(const brivon::Sequence& sequence);

    // Offers to save (askFirst), asks for a file (chooseFile, or when the
    // sequence has none yet) and writes it; a SaveResult.
    int SaveSequence(bool askFirst, bool chooseFile);
    // Writes the sequence to path, keeping the old file on any failure.
    bool SaveSequenceFile(const wxString& path);
    // Opens the sequence of the file at path. A file that cannot be read
    // changes nothing in the window.
    bool LoadSequenceFile(const wxString& path);
    const wxString& GetFileName() const { return fileName; }

    const std::vector<SequencerOutput*>& GetOutputs() const { return outputs; }
    SequencerOutput* GetSelectedOutput() const { return selectedOutput; }
    const brivon::TimeValue& GetCycleTime() const { return cycleTime; }
    int GetDeviceIndex() const { return deviceIndex; }

protected:
    virtual void OnNew(wxCommandEvent& event);
    virtual void OnOpen(wxCommandEvent& event);
    virtual void OnSave(wxCommandEvent& event);
    virtual void OnSaveAs(wxCommandEvent& event);
    virtual void OnExit(wxCommandEvent& event);
    virtual void OnProgram(wxCommandEvent& event);
    virtual void OnAbout(wxCommandEvent& event);
    virtual void OnAddTool(wxCommandEvent& event);
    virtual void OnDeleteTool(wxCommandEvent& event);
    virtual void OnRepeatTool(wxCommandEvent& event);
    virtual void OnOutputButton(wxCommandEvent& event);
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnClose(wxCloseEvent& event);
    virtual void OnCycleEnter(wxCommandEvent& event);
    virtual void OnCycleKillFocus(wxFocusEvent& event);
    virtual void OnStartEnter(wxCommandEvent& event);
    virtual void OnStartKillFocus(wxFocusEvent& event);
    virtual void OnEndEnter(wxCommandEvent& event);
    virtual void OnEndKillFocus(wxFocusEvent& event);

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

    // The three time fields, for the checks that run after a focus loss.
    enum TimeField : std::size_t { CycleField, StartField, EndField };
    static constexpr std::size_t kTimeFieldCount = 3;
    // A field lost the focus and its check waits to run (see QueueFieldCheck).
    std::array<bool, kTimeFieldCount> fieldCheckPending{};
    // Depth of running field checks (a wxRecursionGuardFlag): non-zero while
    // a check, and possibly its dialog, is on the screen.
    int fieldCheckDepth = 0;
    // Holds the queued checks back while the click that took the focus is
    // still in progress.
    MouseReleaseWait clickInProgress;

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
    // A click on a row acts on the sequence: what is typed is settled first.
    void OnRowLeftDown(wxMouseEvent& event);

    // Time fields: the check of a field after its focus loss runs once the
    // event is done (see QueueFieldCheck); each check applies the typed
    // time under the edit rules or puts it to the user.
    void QueueFieldCheck(TimeField field);
    void RunQueuedFieldChecks();
    void CheckField(TimeField field);
    void CheckCycleField();
    void CheckStartField();
    void CheckEndField();
    // Whether the field shows what the sequence holds (a disabled field always does).
    bool FieldAgrees(TimeField field) const;

    // Offers to save a modified sequence and closes it; false, with the
    // sequence still open, when the user cancelled or the save failed.
    bool CloseSequence();
    // The save error box for a failed result; whether the result was SaveDone.
    bool ReportSaveResult(int result);
    // Asks before a save replaces another existing file than the sequence's own.
    bool ConfirmReplace(const wxString& path);
    // Grows the window, within the display, until every control of the
    // shown sequence gets its minimum size.
    void GrowToFitSequence();
};
