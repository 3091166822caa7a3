#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "DisplayFrame.h"

class wxWindow;

namespace brivon {

// The display's frames as the toolkit paints them: a callback on the GUI
// thread at the start of every frame, before it is drawn, so that what the
// callback changes appears in that frame.
class FrameClock {
public:
    virtual ~FrameClock() = default;

    // Whether the window's frames can be followed now (it is on the screen
    // and the toolkit reports its frame timing).
    virtual bool Available() const = 0;
    // Calls onFrame at the start of every frame and onPainted once the
    // frame's drawing has been handed to the display server, until Stop.
    virtual void Start(std::function<void(const DisplayFrame&)> onFrame, std::function<void()> onPainted) = 0;
    virtual void Stop() = 0;

    // What the toolkit knows of how frame counter was shown, while it still
    // remembers the frame (the last few).
    struct Presentation {
        bool final = false;                 // nothing more will be reported
        std::optional<double> presentedMs;  // when the compositor showed it
    };
    virtual Presentation PresentationOf(std::int64_t counter) const = 0;

    // The display's refresh period, where the toolkit knows it.
    virtual std::optional<double> RefreshPeriodMs() const = 0;
};

// The frame clock of the window's top-level window; nullptr where the
// toolkit offers none.
std::unique_ptr<FrameClock> MakeFrameClock(wxWindow& window);

}  // namespace brivon
