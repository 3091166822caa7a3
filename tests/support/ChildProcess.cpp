/*
 * Runs test code in a forked child and, inside such a child, installs seccomp filters that make
 * listed system calls fail, end the process, or wait while a callback answers them. InChild gets
 * the child's text back through a pipe: the child writes what body returned and exits, and the
 * parent reads to end of file and then reaps it. Both filter functions build one BPF program
 * through FilterProgram and differ only in the action it returns. A filter binds the calling
 * thread and the threads it starts afterwards, and it cannot be taken off, which is why these are
 * meant for a child.
 */
#include "ChildProcess.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#define BRIVON_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define BRIVON_AUDIT_ARCH AUDIT_ARCH_AARCH64
#endif

std::string InChild(const std::function<std::string()>& body) {
    int report[2];
    // The pipe is made before fork so that parent and child share both ends.
    if (::pipe(report) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0) return std::string("cannot fork: ") + std::strerror(errno);
    if (child == 0) {
        ::close(report[0]);
        // Whatever body changes (user, limits, mounts, filters) stays in the child.
        const std::string message = body();
        // A short write ends the child with status 1, so the parent reports "exit status 1" rather
        // than a cut-off message.
        const bool reported =
            ::write(report[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
        ::_exit(reported ? 0 : 1);
    }
    ::close(report[1]);
    std::string message;
    char buffer[256];
    ssize_t count = 0;
    // End of file comes only once every write end is closed; that is, once the parent has closed
    // its own copy and the child has exited. Reading before waitpid also keeps a child that writes
    // more than the pipe holds from blocking forever.
    while ((count = ::read(report[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, static_cast<std::size_t>(count));
    ::close(report[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "lost the child";
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    // Any report the child wrote is dropped here; an empty report from a child that exited with 0
    // gives an empty string.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit status " + std::to_string(WEXITSTATUS(status));
    return message;
}

#ifdef BRIVON_AUDIT_ARCH
namespace {

// A filter program that answers action to the system calls listed and lets
// every other one through.
std::vector<sock_filter> FilterProgram(std::initializer_list<long> syscalls, std::uint32_t action) {
    // Calls made under another architecture's numbering fail the arch test and are let through by
    // the third instruction; only native calls reach the syscall number check.
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, BRIVON_AUDIT_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (long syscall : syscalls) {
        // Each listed call adds two instructions: on a match the jump falls through to the return
        // of action, otherwise it skips over it. For {a, b} the program is 4 + 2 + 2 + 1 = 9
        // instructions.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(syscall), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return program;
}

}  // namespace
#endif

bool InjectSyscallFault(std::initializer_list<long> syscalls, int errorNumber, std::string& why) {
#ifndef BRIVON_AUDIT_ARCH
    why = "no system call filter for this processor";
    return false;
#else
    // Only the low 16 bits of errorNumber fit into the data field of a seccomp return value.
    const std::uint32_t fault = errorNumber == 0
                                    ? SECCOMP_RET_KILL_PROCESS
                                    : SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(errorNumber) & 0xFFFF);
    std::vector<sock_filter> program = FilterProgram(syscalls, fault);
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // Unprivileged processes may install a filter only after no_new_privs is set, so the order of
    // the two calls matters.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        why = std::string("cannot filter system calls: ") + std::strerror(errno);
        return false;
    }
    return true;
#endif
}

bool InterceptSyscalls(std::initializer_list<long> syscalls, std::function<int()> onCall, std::string& why) {
#ifndef BRIVON_AUDIT_ARCH
    why = "no system call filter for this processor";
    return false;
#else
    // The thread that answers is started before the filter, which binds the
    // threads started after it, so that its own calls go through.
    std::promise<int> listenerReady;
    // The future moves into the thread, which blocks in get() until the filter is installed or has
    // failed.
    std::thread answering([listener = listenerReady.get_future(), onCall = std::move(onCall)]() mutable {
        const int fd = listener.get();
        if (fd < 0) return;
        for (;;) {
            seccomp_notif call{};
            // RECV blocks until a filtered call arrives; an interrupted wait is retried, and any
            // other error ends the thread.
            if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
                if (errno == EINTR) continue;
                return;
            }
            seccomp_notif_resp answer{};
            answer.id = call.id;
            // onCall returns a positive errno, and the response carries it negated. For example,
            // 13 becomes -13 and the caller sees -1 with errno 13.
            answer.error = -onCall();
            ::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, &answer);
        }
    });
    // Detached because it outlives this call; it ends only when receiving on the listener fails.
    answering.detach();
    std::vector<sock_filter> program = FilterProgram(syscalls, SECCOMP_RET_USER_NOTIF);
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // prctl takes no filter flags, so the raw seccomp call is used to ask for a listener
    // descriptor.
    const int listener = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
                             ? -1
                             : static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                                          SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
    if (listener < 0) why = std::string("cannot intercept system calls: ") + std::strerror(errno);
    // The value is set on failure too, so the answering thread never waits forever.
    listenerReady.set_value(listener);
    return listener >= 0;
#endif
}
