// stall-probe: watches for the machine stalling while a shell test measures
// wall-clock time. Started in the background, it runs until SIGTERM or
// SIGINT, then prints the worst stall it saw in whole ms (0 for none).
#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "StallProbe.h"

int main() {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    // Blocked before the probe's thread starts, so that it inherits the mask
    // and the signal waits for sigwait here.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    int worstMs = 0;
    {
        const StallProbe probe;
        // The shell waits for this line before it measures.
        std::puts("watching");
        std::fflush(stdout);
        int signal = 0;
        sigwait(&ending, &signal);
        worstMs = static_cast<int>(probe.WorstMs());
    }
    std::printf("%d\n", worstMs);
    return 0;
}
