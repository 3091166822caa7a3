#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "PacedChanges.h"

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
    // Calls onFrame at every frame until Stop.
    virtual void Start(std::function<void(const DisplayFrame&)> onFrame) = 0;
    virtual void Stop() = 0;
    // When the display showed frame counter, where the compositor reported
    // it and the toolkit still remembers the frame (the last few).
    virtual std::optional<double> PresentationMs(std::int64_t counter) const = 0;
};

// The frame clock of the window's top-level window; nullptr where the
// toolkit offers none.
std::unique_ptr<FrameClock> MakeFrameClock(wxWindow& window);

}  // namespace brivon
