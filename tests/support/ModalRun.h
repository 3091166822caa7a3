#pragma once

#include <dlfcn.h>

#include <functional>

#include <wx/uiaction.h>

#include "WxTestHarness.h"

// The result of a dialog that the user's actions left open.
inline constexpr int kLeftOpen = -100;

// Shows dialog modally for real and, once it is on screen, performs the
// user's actions, which are expected to close it; returns the modal result.
// The fixture's safety net would answer the dialog itself, so it is
// suspended until the dialog is up and then catches any dialog the actions
// open unexpectedly. A dialog the actions leave open fails the test and is
// ended with kLeftOpen, so a fault never hangs the run.
inline int ShowModalAndAct(wxDialog& dialog, GTestModalHook& safetyNet, const std::function<void()>& act) {
    safetyNet.Unregister();
    dialog.CallAfter([&] {
        safetyNet.Register();
        EXPECT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); })) << "the dialog did not appear";
        act();
        if (!PumpUntil([&] { return !dialog.IsModal(); }, std::chrono::milliseconds(3000))) {
            ADD_FAILURE() << "the dialog is still open";
            dialog.EndModal(kLeftOpen);
        }
    });
    return dialog.ShowModal();
}

// A real click in the middle of a control.
inline void Click(wxWindow* control) {
    const wxSize size = control->GetSize();
    ClickAt(control, wxPoint(size.x / 2, size.y / 2));
}

// A real key press, sent to the window that has the focus.
inline void PressKey(int keyCode) {
    wxUIActionSimulator simulator;
    simulator.Char(keyCode);
    wxYield();
}

// Sends a button's click event as the toolkit would, synchronously.
inline void SendClick(wxWindow* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// The close box: GTK's own close request, the one a window manager sends
// when its close button is clicked (there is no window manager under Xvfb).
// Looked up at run time because the GTK headers are not installed; wx
// itself links GTK.
inline void PressCloseBox(wxTopLevelWindow* window) {
    using GtkWindowClose = void (*)(void*);
    const auto close = reinterpret_cast<GtkWindowClose>(dlsym(RTLD_DEFAULT, "gtk_window_close"));
    ASSERT_NE(close, nullptr);
    close(window->GetHandle());
}
