#pragma once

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

}  // namespace brivon
