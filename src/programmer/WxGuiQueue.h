#pragma once

#include <functional>
#include <memory>

#include <wx/event.h>

#include "GuiQueue.h"

namespace brivon {

// Runs the worker's changes through the toolkit's event queue of one window
// on the GUI thread, in order, until Close.
class WxGuiQueue final : public brivon::GuiQueue {
public:
    explicit WxGuiQueue(wxEvtHandler& window);

    // From now on no posted change runs: the window is being destroyed.
    // On the GUI thread.
    void Close();

    void Post(std::function<void()> change) override;

private:
    wxEvtHandler& window;
    // Owned by the GUI thread; the worker copies only the weak reference,
    // which never changes.
    std::shared_ptr<const bool> open;
    const std::weak_ptr<const bool> openRef;
};

}  // namespace brivon
