#pragma once

#include <cstdint>

namespace brivon {

// The colours of an output's two states as 0xRRGGBB, and of the text on
// them: the editor's ON/OFF buttons and timelines and the drawn pictures
// show the same.
namespace state_colour {
inline constexpr std::uint32_t kOn = 0x00B30B;
inline constexpr std::uint32_t kOff = 0xAF0000;
inline constexpr std::uint32_t kText = 0xFFFFFF;
}  // namespace state_colour

}  // namespace brivon
