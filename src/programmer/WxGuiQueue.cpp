#include "WxGuiQueue.h"

#include <utility>

namespace brivon {

WxGuiQueue::WxGuiQueue(wxEvtHandler& target)
    : window(target), open(std::make_shared<const bool>(true)), openRef(open) {}

void WxGuiQueue::Close() { open.reset(); }

void WxGuiQueue::Post(std::function<void()> change) {
    // The toolkit drops calls queued to a destroyed window, but the check
    // here does not depend on that: a change runs only while the queue is
    // open, and Close runs on the same (GUI) thread as the changes.
    window.CallAfter([isOpen = openRef, change = std::move(change)] {
        if (isOpen.lock()) change();
    });
}

}  // namespace brivon
