#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/colour.h>
#include <wx/frame.h>

#include "DocumentCommands.h"
#include "EditMessages.h"
#include "SequenceDocument.h"
#include "TimeField.h"
#include "WindowPrompts.h"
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

namespace brivon {

class SequencerOutput;

// The tools of the main tool bar. The ON/OFF buttons use the output numbers
// 0 to 4 as their ids; they send button events, the tools menu events, so
// the two never meet.
enum class MainTool : int { New = 0, Open = 1, Save = 2, Add = 3, Delete = 4, Repeat = 5 };

// A tool's identifier in the tool bar and in its events.
constexpr int ToolId(MainTool tool) { return static_cast<int>(tool); }

// The program's only window: it shows the document (one row per output, an
// ON/OFF button over a timeline, the cycle and the selected interval's
// times, the memory gauge) and forwards what the user does to it. Every
// control shows the document through one refresh, run after each change of
// the document.
class MainFrame : public wxFrame {
public:
    MainFrame(const wxString& title, const wxSize& size);
    ~MainFrame() override;

    // Window geometry and device model, kept per user between runs.
    void LoadSettings();
    void SaveSettings();

    SequenceDocument& Document() { return document; }
    const SequenceDocument& Document() const { return document; }

    bool IsModified() const { return document.IsModified(); }
    bool IsSequenceOpen() const { return document.IsOpen(); }
    bool IsRepeatOn() const { return document.Repeats(); }
    const TimeValue& GetCycleTime() const { return document.Cycle(); }
    int GetDeviceIndex() const { return document.DeviceIndex(); }
    wxString GetFileName() const { return wxString::FromUTF8(document.Path()); }
    Program CompileProgram() const { return document.Compile(); }
    // The open sequence as a document (no selection), and the reverse: opens
    // sequence in the window, not modified.
    const Sequence& CurrentSequence() const { return document.GetSequence(); }
    void ShowSequence(const Sequence& sequence);

    const std::vector<SequencerOutput*>& GetOutputs() const { return outputs; }
    // The row that holds the selected interval, or null.
    SequencerOutput* GetSelectedOutput() const;

    // Makes t the cycle length of the sequence and of every row,
    // truncating/appending or scaling the change times.
    void ApplyCycleTime(const TimeValue& t, bool scale) { document.SetCycle(t, scale); }
    // Marks the sequence as differing from its file, or as saved.
    void SetModified(bool modified) { modified ? document.MarkModified() : document.MarkSaved(); }

    // Takes what is typed in the time fields into the sequence before a
    // command uses it; false when a field keeps text that differs from the
    // sequence, and the command must stop.
    bool SettlePendingEdits() { return fieldSettler->SettleAll(); }
    // Takes typed times into the sequence before the window closes; text
    // that is no time is left behind, unasked. False when the user cancelled
    // a question about a typed time, and the window stays.
    bool SettleBeforeClosing();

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
    TimeField* cycleText = nullptr;
    TimeField* startText = nullptr;
    wxTextCtrl* startPercentText = nullptr;
    TimeField* endText = nullptr;
    wxTextCtrl* endPercentText = nullptr;
    wxGauge* memoryGauge = nullptr;
    wxButton* programButton = nullptr;
    std::vector<wxButton*> outputButtons;
    wxColour onColour;
    wxColour offColour;
    std::vector<SequencerOutput*> outputs;

    SequenceDocument document;
    DialogEditPrompts editPrompts{this};
    std::unique_ptr<TimeFieldSettler> fieldSettler;
    WindowPrompts prompts{*this, [this] { return SettlePendingEdits(); }, [this] { return SettleBeforeClosing(); }};
    DocumentCommands commands{document, prompts};

private:
    void BuildToolBar();
    void BuildFieldGrid();
    void BuildMemoryColumn();
    void BuildMenuBar();
    void ConnectEvents();
    void DisconnectEvents();

    // The one place that makes the window show the document.
    void RefreshFromDocument();
    // One row per output of an open sequence; shows or hides the rows and
    // the bottom bar, and grows the window to fit a sequence just shown.
    void ShowRows();
    void ShowTools();
    void ShowFields();
    // Shows the compiled program's length on the memory gauge.
    void UpdateMemoryUsage();
    void CreateOutputRows(std::size_t count);
    void DestroyOutputRows();
    // Columns all growable, so that they share the width equally.
    void SetOutputColumns(wxFlexGridSizer& grid, int count);
    // Grows the window, within the display, until every control of the
    // shown sequence gets its minimum size, and keeps the user from making
    // it narrower than its fields need.
    void GrowToFitSequence();
    // Whether the window can choose its place on the desktop (not under Wayland).
    static bool CanPlaceItself();
    // A click on a row acts on the sequence: a typed time is settled first.
    void OnRowLeftDown(wxMouseEvent& event);

    // The document generation the time fields show.
    std::optional<std::uint64_t> shownGeneration;
    // The selection whose bounds the Start and End fields show.
    std::uint64_t shownSelections = 0;
    // Whether the rows and the bottom bar are shown: they are when built.
    bool bodyShown = true;
    // The revision the memory gauge shows, so that a new selection does
    // not compile the program again.
    std::optional<std::uint64_t> gaugeRevision;
};

}  // namespace brivon
