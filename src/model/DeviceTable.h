#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brivon {

struct DeviceInfo {
    std::string_view modelText;
    int outputs;
    int programMemory;  // bytes
};

inline constexpr int kDeviceCount = 3;

// The device of an index of the table, or nothing outside it.
std::optional<DeviceInfo> FindDevice(int index);
// "31000", "31014", "31027"; "ERROR" outside the table.
std::string DeviceModelText(int index);
// Exact whole-string comparison with the model texts.
std::optional<int> DeviceIndexFromModelText(std::string_view modelText);
// Whether a program of programLength bytes can be sent to the device: its memory holds at most programMemory - 1 bytes.
bool ProgramFits(std::size_t programLength, int deviceIndex);

}  // namespace brivon
