#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace brivon {

// Something asked of the system for as long as a transmission runs: the
// screen kept awake, a higher scheduling priority. Every hold is tied to a
// connection of this process (to the X server, to a message bus) or to its
// own threads, so that it ends with the process, however that ends.
class DesktopHold {
public:
    virtual ~DesktopHold() = default;

    // Asks for it; false where this way is not offered here or was refused,
    // and then nothing is held.
    virtual bool Take() = 0;
    // Gives back what the last successful Take got.
    virtual void Release() = 0;
};

// The holds of one transmission, from Start until its verdict. Each need
// (the X server's screen saver, the desktop session's idle blanking, the
// priority of the threads that flip the panel) has one or more ways, tried
// in order until one is granted: the others are the fallbacks of systems
// that lack the first. A need that no way meets is left alone, and the
// program sends as it can.
class SendingHolds {
public:
    using Ways = std::vector<std::unique_ptr<DesktopHold>>;

    explicit SendingHolds(std::vector<Ways> needs);
    ~SendingHolds();
    SendingHolds(const SendingHolds&) = delete;
    SendingHolds& operator=(const SendingHolds&) = delete;

    // Takes a way for every need; while already held, does nothing.
    void Take();
    // Lets go of every hold taken; nothing happens when none is.
    void Release();
    bool Held() const { return held; }

    // Whether Take leaves need alone (from the next Take on).
    void Leave(std::size_t need, bool left) { needs.at(need).left = left; }

    // For each need, the index of the way that holds it; -1 for none.
    std::vector<int> HeldWays() const;

private:
    struct Need {
        Ways ways;
        int heldWay = -1;
        bool left = false;
    };
    std::vector<Need> needs;
    bool held = false;
};

}  // namespace brivon
