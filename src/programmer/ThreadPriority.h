#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "SendingHolds.h"

namespace brivon {

// A thread as the kernel numbers it (its task id).
using ThreadId = int;

ThreadId CurrentThreadId();
// The thread's nice level now; empty when it cannot be read (gone).
std::optional<int> NiceLevelOf(ThreadId thread);

// The nice level asked for the threads that flip the panel while they send:
// well ahead of ordinary programs, as audio programs ask for their sound
// threads, yet still time-shared. Real-time scheduling is never asked: a
// GUI thread that ran away under it could freeze the desktop.
inline constexpr int kSendingNiceLevel = -11;

// The nice levels of some threads as they were, to be put back. Raising a
// nice level needs no privilege, so every way of lowering it returns the
// same way.
class SavedNiceLevels {
public:
    // Notes the threads' levels; false when a thread cannot be read.
    bool Save(const std::vector<ThreadId>& threads);
    // Those that a change to level would raise in priority.
    std::vector<ThreadId> BelowLevel(int level) const;
    // Puts every saved level back.
    void Restore();

private:
    struct Saved {
        ThreadId thread;
        int level;
    };
    std::vector<Saved> saved;
};

// Which threads to raise: the GUI thread and the worker, as far as they run.
using SendingThreads = std::function<std::vector<ThreadId>()>;

// The nice level set on the threads directly, where the process may (a
// raised limit of its nice level, or the privilege).
class DirectNiceLevel final : public DesktopHold {
public:
    explicit DirectNiceLevel(SendingThreads sendingThreads) : threads(std::move(sendingThreads)) {}
    bool Take() override;
    void Release() override { saved.Restore(); }

private:
    SendingThreads threads;
    SavedNiceLevels saved;
};

// Sets a thread's nice level through a service that may grant what the
// process itself may not; returns whether it did.
using NiceLevelService = std::function<bool(ThreadId thread, int level)>;

// The nice level asked of a system service for each thread; given back by
// the process itself.
class ServiceNiceLevel final : public DesktopHold {
public:
    ServiceNiceLevel(SendingThreads sendingThreads, NiceLevelService niceLevelService)
        : threads(std::move(sendingThreads)), service(std::move(niceLevelService)) {}
    bool Take() override;
    void Release() override { saved.Restore(); }

private:
    SendingThreads threads;
    NiceLevelService service;
    SavedNiceLevels saved;
};

}  // namespace brivon
