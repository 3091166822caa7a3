#pragma once

#include <string>
#include <vector>

// The names of this process's threads, as the kernel lists them now.
std::vector<std::string> ThreadNames();

// The kernel's ids of this process's threads with that name.
std::vector<int> ThreadIdsNamed(const std::string& name);
