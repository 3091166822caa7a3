#pragma once

#include <functional>
#include <initializer_list>
#include <string>

// Runs body in a forked child and returns the text it returned; a child that
// ended without reporting (killed, crashed) gives what ended it, as
// "killed by signal N" or "exit status N". The child may change its user,
// its limits or its mounts without touching the test's own process.
std::string InChild(const std::function<std::string()>& body);

// In the calling process, from now on: the system calls listed fail with
// errorNumber (or, with errorNumber 0, end the process at once, as a kill
// at that moment would). Meant for a child of InChild. False, with the
// reason in why, where the machine cannot filter system calls.
bool InjectSyscallFault(std::initializer_list<long> syscalls, int errorNumber, std::string& why);

// In the calling process, from now on: each of the system calls listed
// waits while onCall runs on a thread of its own, then fails with the errno
// onCall returns, as if the kernel had refused it. Lets another party act at
// an exact moment of the code under test, as a racing process might by
// chance. Meant for a child of InChild. False, with the reason in why,
// where the machine cannot filter system calls.
bool InterceptSyscalls(std::initializer_list<long> syscalls, std::function<int()> onCall, std::string& why);
