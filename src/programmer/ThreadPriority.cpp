/*
 * Reads and sets the nice level of single threads, using their kernel task ids with getpriority
 * and setpriority. Both holds first save every thread's level. They then lower only the levels
 * above kSendingNiceLevel. On any refusal they put back every saved level, so a failed Take
 * changes nothing. Release restores the saved levels and forgets them.
 */
#include "ThreadPriority.h"

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace brivon {

namespace {

bool SetNiceLevel(ThreadId thread, int level) {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(thread), level) == 0;
}

}  // namespace

ThreadId CurrentThreadId() { return static_cast<ThreadId>(gettid()); }

std::optional<int> NiceLevelOf(ThreadId thread) {
    // -1 is a level as well as the error mark.
    errno = 0;
    const int level = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    // A result of -1 is only an error when errno was set.
    if (level == -1 && errno != 0) return std::nullopt;
    return level;
}

bool SavedNiceLevels::Save(const std::vector<ThreadId>& threads) {
    saved.clear();
    for (ThreadId thread : threads) {
        const std::optional<int> level = NiceLevelOf(thread);
        if (!level) return false;
        saved.push_back({thread, *level});
    }
    return true;
}

std::vector<ThreadId> SavedNiceLevels::BelowLevel(int level) const {
    std::vector<ThreadId> threads;
    for (const Saved& thread : saved)
        if (thread.level > level) threads.push_back(thread.thread);
    return threads;
}

void SavedNiceLevels::Restore() {
    for (const Saved& thread : saved) SetNiceLevel(thread.thread, thread.level);
    saved.clear();
}

bool DirectNiceLevel::Take() {
    if (!saved.Save(threads())) return false;
    for (ThreadId thread : saved.BelowLevel(kSendingNiceLevel)) {
        if (!SetNiceLevel(thread, kSendingNiceLevel)) {
            // Threads already lowered go back before reporting failure, so a refused Take holds
            // nothing.
            saved.Restore();
            return false;
        }
    }
    return true;
}

bool ServiceNiceLevel::Take() {
    if (!saved.Save(threads())) return false;
    for (ThreadId thread : saved.BelowLevel(kSendingNiceLevel)) {
        // The service is asked thread by thread, and the first refusal ends the Take.
        if (!service(thread, kSendingNiceLevel)) {
            saved.Restore();
            return false;
        }
    }
    return true;
}

}  // namespace brivon
