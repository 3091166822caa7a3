/*
 * Maps a device index to a fixed model text, output count and program memory size from one
 * three-entry table. It looks devices up by index or by exact model text and checks whether a
 * program fits.
 */
#include "DeviceTable.h"

#include <array>

namespace brivon {

namespace {

constexpr std::array<DeviceInfo, kDeviceCount> kDevices{{
    {"31000", 4, 128},
    {"31014", 5, 128},
    {"31027", 5, 128},
}};

}  // namespace

std::optional<DeviceInfo> FindDevice(int index) {
    if (index < 0 || index >= kDeviceCount) return std::nullopt;
    return kDevices[static_cast<std::size_t>(index)];
}

std::string DeviceModelText(int index) {
    const auto device = FindDevice(index);
    return device ? std::string(device->modelText) : std::string("ERROR");
}

std::optional<int> DeviceIndexFromModelText(std::string_view modelText) {
    for (int index = 0; index < kDeviceCount; ++index)
        if (kDevices[static_cast<std::size_t>(index)].modelText == modelText) return index;
    return std::nullopt;
}

bool ProgramFits(std::size_t programLength, int deviceIndex) {
    const auto device = FindDevice(deviceIndex);
    // Strictly less: a 128-byte memory takes programs of at most 127 bytes.
    return device && programLength < static_cast<std::size_t>(device->programMemory);
}

}  // namespace brivon
