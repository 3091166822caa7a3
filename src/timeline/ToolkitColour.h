#pragma once

#include <cstdint>

#include <wx/colour.h>

namespace brivon {

// A colour of the model, 0xRRGGBB, as the toolkit takes it.
inline wxColour ToolkitColour(std::uint32_t rgb) {
    return wxColour(static_cast<unsigned char>(rgb >> 16 & 0xFF), static_cast<unsigned char>(rgb >> 8 & 0xFF),
                    static_cast<unsigned char>(rgb & 0xFF));
}

}  // namespace brivon
