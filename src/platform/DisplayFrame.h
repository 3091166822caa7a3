#pragma once

#include <cstdint>

namespace brivon {

// One frame of the display, as its frame clock announces it before drawing.
struct DisplayFrame {
    double timeMs = 0;          // steady clock; frames are whole periods apart
    double periodMs = 0;        // the display's refresh period
    std::int64_t counter = -1;  // the frame clock's number for it; -1 for none
};

}  // namespace brivon
