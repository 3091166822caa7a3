// Takes the screen-awake holds the programming dialog takes (the X server's
// saver suspended, the session's idle inhibited), says "held" and waits to
// be killed: a test checks that nothing stays held after the kill.

#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>

#include "DesktopHolds.h"

int main() {
    Display* display = XOpenDisplay(nullptr);
    std::unique_ptr<brivon::DesktopHold> saver = brivon::MakeX11SaverSuspend(display);
    if (!saver) return 1;
    std::vector<brivon::SendingHolds::Ways> needs(1);
    needs[0].push_back(std::move(saver));
    needs.push_back(brivon::MakeSessionIdleHolds("Brivon Sequencer", "A test that is killed while it holds"));
    brivon::SendingHolds holds(std::move(needs));
    holds.Take();
    const std::vector<int> ways = holds.HeldWays();
    std::printf("held %d %d\n", ways[0], ways[1]);
    std::fflush(stdout);
    for (;;) pause();
}
