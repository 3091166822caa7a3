#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brivon {

// The user's settings: numbers under keys in one group of a small text file
// kept per user between runs. The file is the user's own, who may have
// damaged it or linked it to /dev/null to keep no settings: reading or
// writing it never shows a message, a damaged file reads as no numbers,
// and a store that is not a regular file is neither read nor replaced.
class SettingsStore {
public:
    // Numbers under their keys, in the order they are written.
    using Values = std::vector<std::pair<std::string, long>>;

    // A fresh view of the store, so that what another run wrote since is
    // seen.
    SettingsStore();

    // The number stored under key; none when the key is missing or holds no
    // number.
    std::optional<long> Number(const std::string& key) const;
    // Stores values over those stored, keeping whatever else the store
    // holds, what another run wrote since included, for the user's eyes
    // only. A failed write is not reported.
    void Write(const Values& values) const;

private:
    std::map<std::string, long> numbers;
};

}  // namespace brivon
