#pragma once

#include <string>
#include <vector>

// The names of this process's threads, as the kernel lists them now.
std::vector<std::string> ThreadNames();
