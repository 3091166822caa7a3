/*
 * Builds the main window and ties it to a SequenceDocument. The constructor loads the settings and
 * then fills topSizer from top to bottom: the output grid, then the bottom bar with the time
 * fields and the memory column; the menu bar follows, and the window is laid out once. Handlers
 * are bound only after every control exists, and the document's change listener is set last; it
 * runs RefreshFromDocument, which is also called once by hand to show the starting state.
 * DisconnectEvents undoes ConnectEvents one for one when the window is destroyed.
 * GrowToFitSequence enlarges the window, and moves it back onto the display where it can, when a
 * sequence needs more room.
 */
#include "MainFrame.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/translation.h>

#include "FieldWidth.h"
#include "PlatformWindow.h"
#include "Resources.h"
#include "SequencerOutput.h"
#include "StateColours.h"
#include "ToolkitColour.h"
#include "WindowPlacement.h"

namespace brivon {

namespace {
constexpr int kInitialGaugeRange = 63;
const wxSize kMinimumSize(kSmallestWindowWidth, kSmallestWindowHeight);
// Percent fields start 60 pixels wide and are then widened by FitFieldToText to the widest percent
// text, so no value is clipped.
const wxSize kPercentFieldSize(60, wxDefaultCoord);

}  // namespace

MainFrame::MainFrame(const wxString& title, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE, "frame"),
      onColour(ToolkitColour(state_colour::kOn)),
      offColour(ToolkitColour(state_colour::kOff)) {
    LoadSettings();
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    SetIcons(resources::ProgramIcons());

    topSizer = new wxBoxSizer(wxVERTICAL);
    BuildToolBar();

    // Two rows, with one column per output. Only heights are flexible, so the columns always share
    // the width equally, and the second row, the only growable one, takes all the extra height.
    outputGrid = new wxFlexGridSizer(2, 0, 0);
    outputGrid->SetFlexibleDirection(wxVERTICAL);
    outputGrid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_ALL);
    outputGrid->AddGrowableRow(1, 0);
    // Proportion 1 gives the output grid all the spare height of the window; the bottom bar, added
    // with proportion 0, keeps its natural height.
    topSizer->Add(outputGrid, 1, wxEXPAND, 0);

    bottomSizer = new wxBoxSizer(wxHORIZONTAL);
    BuildFieldGrid();
    BuildMemoryColumn();
    topSizer->Add(bottomSizer, 0, wxEXPAND, 0);

    BuildMenuBar();
    // The frame now owns topSizer; true deletes any sizer that was set before.
    SetSizer(topSizer, true);
    SetMinSize(kMinimumSize);
    Layout();

    // This must follow the building steps: it reads the menu items' ids and binds on the time
    // fields and the Program button, all null until built.
    ConnectEvents();

    // The listener is set only once every control exists, so a document change cannot refresh a
    // half-built window; the direct call shows what the document already holds.
    document.SetListener([this] { RefreshFromDocument(); });
    RefreshFromDocument();
}

// Unbinds while the child controls still exist; the wxFrame base destroys them only afterwards.
MainFrame::~MainFrame() { DisconnectEvents(); }

void MainFrame::BuildToolBar() {
    using resources::ToolBitmap;
    using resources::ToolImage;
    toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxNO_BORDER,
                            "toolbar");
    toolBar->SetToolBitmapSize(wxSize(16, 16));
    toolBar->AddTool(ToolId(MainTool::New), _("New tool"), ToolBitmap(ToolImage::New), wxNullBitmap, wxITEM_NORMAL,
                     _("Create a new sequence"), "");
    toolBar->AddTool(ToolId(MainTool::Open), _("Open tool"), ToolBitmap(ToolImage::Open), wxNullBitmap, wxITEM_NORMAL,
                     _("Open a sequence"), "");
    toolBar->AddTool(ToolId(MainTool::Save), _("Save tool"), ToolBitmap(ToolImage::Save), wxNullBitmap, wxITEM_NORMAL,
                     _("Save sequence"), "");
    toolBar->AddSeparator();
    // Add and Repeat are check tools, so they keep a pressed or released state between clicks,
    // unlike the other tools.
    toolBar->AddTool(ToolId(MainTool::Add), _("Add tool"), ToolBitmap(ToolImage::Add), wxNullBitmap, wxITEM_CHECK,
                     _("Add an output change"), "");
    toolBar->AddTool(ToolId(MainTool::Delete), _("Delete tool"), ToolBitmap(ToolImage::Delete), wxNullBitmap,
                     wxITEM_NORMAL, _("Delete selected interval"), "");
    toolBar->AddTool(ToolId(MainTool::Repeat), _("Repeat Sequence"), ToolBitmap(ToolImage::Repeat), wxNullBitmap,
                     wxITEM_CHECK, _("Automatically repeat sequence"), "");
    // Realize must follow the last AddTool for the tools to appear. Delete starts disabled, since
    // it acts on a selected interval.
    toolBar->Realize();
    toolBar->EnableTool(ToolId(MainTool::Delete), false);
    SetToolBar(toolBar);
    DropConfigureNoticesUntilMapped(*this);
}

void MainFrame::BuildFieldGrid() {
    // Three columns: a label, a time field and a percent field; in the cycle row the third cell
    // holds the "Percent" heading instead.
    auto* fieldGrid = new wxFlexGridSizer(3, 0, 0);
    cycleLabel = new wxStaticText(this, wxID_ANY, _("Cycle"));
    fieldGrid->Add(cycleLabel, 0, wxALIGN_CENTER | wxALL, 5);
    // Each TimeField gets two callbacks: the first passes the typed text to the document's edit
    // together with the window's prompts, the second to the document's read, which gets no
    // prompts.
    cycleText = new TimeField(
        this, [this](std::string_view typed) { return document.EditCycle(typed, editPrompts); },
        [this](std::string_view typed) { return document.ReadCycle(typed); });
    fieldGrid->Add(cycleText, 0, wxALL, 5);
    percentLabel = new wxStaticText(this, wxID_ANY, _("Percent"));
    fieldGrid->Add(percentLabel, 0, wxALIGN_BOTTOM | wxALIGN_CENTER_HORIZONTAL | wxALL, 0);

    // "Start" and "End" of the selected interval; the programming dialog's
    // Start button is another word in some languages.
    startLabel = new wxStaticText(this, wxID_ANY, wxGETTEXT_IN_CONTEXT("time field", "Start"));
    fieldGrid->Add(startLabel, 0, wxALIGN_CENTER | wxALL, 5);
    startText = new TimeField(
        this, [this](std::string_view typed) { return document.EditStart(typed, editPrompts); },
        [this](std::string_view typed) { return document.ReadStart(typed); });
    startText->Disable();
    fieldGrid->Add(startText, 0, wxALL, 5);
    startPercentText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, kPercentFieldSize, wxTE_READONLY);
    FitFieldToText(*startPercentText, WidestPercentText(*startPercentText));
    startPercentText->Disable();
    fieldGrid->Add(startPercentText, 0, wxALL, 5);

    endLabel = new wxStaticText(this, wxID_ANY, wxGETTEXT_IN_CONTEXT("time field", "End"));
    fieldGrid->Add(endLabel, 0, wxALIGN_CENTER | wxALL, 5);
    endText = new TimeField(
        this, [this](std::string_view typed) { return document.EditEnd(typed, editPrompts); },
        [this](std::string_view typed) { return document.ReadEnd(typed); });
    endText->Disable();
    fieldGrid->Add(endText, 0, wxALL, 5);
    endPercentText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, kPercentFieldSize, wxTE_READONLY);
    FitFieldToText(*endPercentText, WidestPercentText(*endPercentText));
    endPercentText->Disable();
    fieldGrid->Add(endPercentText, 0, wxALL, 5);

    bottomSizer->Add(fieldGrid, 0, 0, 0);
    // Built after all three fields exist; it settles them in the order cycle, start, end, and
    // SettlePendingEdits goes through it.
    fieldSettler = std::make_unique<TimeFieldSettler>(
        *this, std::array<TimeField*, TimeFieldSettler::kFieldCount>{cycleText, startText, endText});
}

void MainFrame::BuildMemoryColumn() {
    auto* memoryColumn = new wxBoxSizer(wxVERTICAL);
    memoryLabel = new wxStaticText(this, wxID_ANY, _("Memory usage"));
    memoryColumn->Add(memoryLabel, 0, wxALIGN_CENTER | wxTOP, 5);
    memoryGauge = new wxGauge(this, wxID_ANY, kInitialGaugeRange, wxDefaultPosition, wxDefaultSize,
                              wxGA_HORIZONTAL | wxGA_SMOOTH);
    memoryColumn->Add(memoryGauge, 0, wxEXPAND | wxALL, 5);
    programButton = new wxButton(this, wxID_ANY, _("Program"));
    memoryColumn->Add(programButton, 0, wxALIGN_RIGHT | wxALL, 5);
    // Proportion 1 lets the memory column take whatever width the field grid leaves, so the gauge
    // stretches with the window.
    bottomSizer->Add(memoryColumn, 1, wxEXPAND, 5);
}

void MainFrame::BuildMenuBar() {
    auto* fileMenu = new wxMenu;
    // Menu items get ids the toolkit chooses; ConnectEvents binds them through GetId rather than
    // through fixed numbers.
    newItem = fileMenu->Append(wxID_ANY, _("&New"));
    fileMenu->AppendSeparator();
    openItem = fileMenu->Append(wxID_ANY, _("&Open"));
    saveItem = fileMenu->Append(wxID_ANY, _("&Save"));
    saveAsItem = fileMenu->Append(wxID_ANY, _("Save &as"));
    fileMenu->AppendSeparator();
    exitItem = fileMenu->Append(wxID_ANY, _("E&xit"));

    auto* helpMenu = new wxMenu;
    aboutItem = helpMenu->Append(wxID_ANY, _("About"));

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);
}

void MainFrame::ConnectEvents() {
    // A menu item and its tool send the same wxEVT_MENU, so one handler is bound under both ids.
    for (int id : {newItem->GetId(), ToolId(MainTool::New)}) Bind(wxEVT_MENU, &MainFrame::OnNew, this, id);
    for (int id : {openItem->GetId(), ToolId(MainTool::Open)}) Bind(wxEVT_MENU, &MainFrame::OnOpen, this, id);
    for (int id : {saveItem->GetId(), ToolId(MainTool::Save)}) Bind(wxEVT_MENU, &MainFrame::OnSave, this, id);
    Bind(wxEVT_MENU, &MainFrame::OnSaveAs, this, saveAsItem->GetId());
    Bind(wxEVT_MENU, &MainFrame::OnExit, this, exitItem->GetId());
    Bind(wxEVT_MENU, &MainFrame::OnAbout, this, aboutItem->GetId());
    Bind(wxEVT_MENU, &MainFrame::OnAddTool, this, ToolId(MainTool::Add));
    Bind(wxEVT_MENU, &MainFrame::OnDeleteTool, this, ToolId(MainTool::Delete));
    Bind(wxEVT_MENU, &MainFrame::OnRepeatTool, this, ToolId(MainTool::Repeat));
    Bind(wxEVT_SIZE, &MainFrame::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    cycleText->Bind(wxEVT_TEXT_ENTER, &MainFrame::OnCycleEnter, this);
    cycleText->Bind(wxEVT_KILL_FOCUS, &MainFrame::OnCycleKillFocus, this);
    startText->Bind(wxEVT_TEXT_ENTER, &MainFrame::OnStartEnter, this);
    startText->Bind(wxEVT_KILL_FOCUS, &MainFrame::OnStartKillFocus, this);
    endText->Bind(wxEVT_TEXT_ENTER, &MainFrame::OnEndEnter, this);
    endText->Bind(wxEVT_KILL_FOCUS, &MainFrame::OnEndKillFocus, this);
    programButton->Bind(wxEVT_BUTTON, &MainFrame::OnProgram, this);
}

void MainFrame::DisconnectEvents() {
    // Each Unbind repeats its Bind's event, handler and id exactly; with any difference it matches
    // nothing and the handler stays bound.
    for (int id : {newItem->GetId(), ToolId(MainTool::New)}) Unbind(wxEVT_MENU, &MainFrame::OnNew, this, id);
    for (int id : {openItem->GetId(), ToolId(MainTool::Open)}) Unbind(wxEVT_MENU, &MainFrame::OnOpen, this, id);
    for (int id : {saveItem->GetId(), ToolId(MainTool::Save)}) Unbind(wxEVT_MENU, &MainFrame::OnSave, this, id);
    Unbind(wxEVT_MENU, &MainFrame::OnSaveAs, this, saveAsItem->GetId());
    Unbind(wxEVT_MENU, &MainFrame::OnExit, this, exitItem->GetId());
    Unbind(wxEVT_MENU, &MainFrame::OnAbout, this, aboutItem->GetId());
    Unbind(wxEVT_MENU, &MainFrame::OnAddTool, this, ToolId(MainTool::Add));
    Unbind(wxEVT_MENU, &MainFrame::OnDeleteTool, this, ToolId(MainTool::Delete));
    Unbind(wxEVT_MENU, &MainFrame::OnRepeatTool, this, ToolId(MainTool::Repeat));
    Unbind(wxEVT_SIZE, &MainFrame::OnSize, this);
    Unbind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    cycleText->Unbind(wxEVT_TEXT_ENTER, &MainFrame::OnCycleEnter, this);
    cycleText->Unbind(wxEVT_KILL_FOCUS, &MainFrame::OnCycleKillFocus, this);
    startText->Unbind(wxEVT_TEXT_ENTER, &MainFrame::OnStartEnter, this);
    startText->Unbind(wxEVT_KILL_FOCUS, &MainFrame::OnStartKillFocus, this);
    endText->Unbind(wxEVT_TEXT_ENTER, &MainFrame::OnEndEnter, this);
    endText->Unbind(wxEVT_KILL_FOCUS, &MainFrame::OnEndKillFocus, this);
    programButton->Unbind(wxEVT_BUTTON, &MainFrame::OnProgram, this);
}

void MainFrame::OnSize(wxSizeEvent&) {
    // Because OnSize handles the size event without skipping it, the toolkit's own relayout does
    // not run, so Layout is called here; the rows are then repainted at their new width.
    Layout();
    for (SequencerOutput* row : outputs) row->Refresh();
}

void MainFrame::GrowToFitSequence() {
    // The fitting size is already limited to the display's work area.
    const wxSize fitting = topSizer->ComputeFittingWindowSize(this);
    // Nor can the user make it so narrow that it cuts a field: in large type
    // the fields and the memory column need more than the usual minimum.
    const int frameWidth = GetSize().x - GetClientSize().x;
    SetMinSize(wxSize(std::max(kMinimumSize.x, bottomSizer->GetMinSize().x + frameWidth), kMinimumSize.y));
    const wxSize size = GetSize();
    // Each side only grows: a 400 by 300 window with a fitting size of 350 by 420 becomes 400 by
    // 420, and when neither side grows nothing is changed.
    const wxSize grown(std::max(size.x, fitting.x), std::max(size.y, fitting.y));
    if (grown == size) return;
    // When the window cannot place itself, only its size changes and its position is left to the
    // desktop.
    if (!CanPlaceItself()) {
        SetSize(grown);
        return;
    }
    wxRect window(GetPosition(), grown);
    // A window that grew past the display's edge moves back onto it.
    const int display = wxDisplay::GetFromWindow(this);
    // wxNOT_FOUND means the window lies on no display; then the grown window keeps its position.
    if (display != wxNOT_FOUND) {
        const wxRect workArea = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
        // Clamps each side into the work area; e.g. a work area from 0 with GetRight 1919, a width
        // of 500 and x at 1600 gives min(1600, 1420) = 1420. For a window wider than the work
        // area, max puts its left edge at workArea.x, so that edge stays visible.
        window.x = std::max(workArea.x, std::min(window.x, workArea.GetRight() + 1 - window.width));
        window.y = std::max(workArea.y, std::min(window.y, workArea.GetBottom() + 1 - window.height));
    }
    // The rectangle form sets the new position and the grown size in one call.
    SetSize(window);
}

}  // namespace brivon
