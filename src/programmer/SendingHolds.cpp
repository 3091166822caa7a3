/*
 * Take goes through the needs in order and, for each one not left, tries its ways until one
 * grants, noting that way's index. Release gives back only the noted ways, last need first, and
 * resets them to -1. The held flag turns a second Take or Release into nothing, and the destructor
 * releases whatever is still held.
 */
#include "SendingHolds.h"

#include <utility>

namespace brivon {

SendingHolds::SendingHolds(std::vector<Ways> allNeeds) {
    for (Ways& ways : allNeeds) needs.push_back({std::move(ways)});
}

SendingHolds::~SendingHolds() { Release(); }

void SendingHolds::Take() {
    if (held) return;
    held = true;
    for (Need& need : needs) {
        if (need.left) continue;
        for (std::size_t way = 0; way < need.ways.size(); ++way) {
            // A refused way holds nothing, so the next is tried; if none grants, heldWay stays -1
            // and Release skips this need.
            if (need.ways[way]->Take()) {
                need.heldWay = static_cast<int>(way);
                break;
            }
        }
    }
}

void SendingHolds::Release() {
    if (!held) return;
    held = false;
    // In reverse, as nested holds are given back.
    for (auto need = needs.rbegin(); need != needs.rend(); ++need) {
        if (need->heldWay < 0) continue;
        need->ways[static_cast<std::size_t>(need->heldWay)]->Release();
        need->heldWay = -1;
    }
}

std::vector<int> SendingHolds::HeldWays() const {
    std::vector<int> ways;
    for (const Need& need : needs) ways.push_back(need.heldWay);
    return ways;
}

}  // namespace brivon
