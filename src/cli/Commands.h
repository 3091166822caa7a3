#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace brivon::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;     // unreadable or invalid input
inline constexpr int kExitUsage = 2;       // wrong command line
inline constexpr int kExitDoesNotFit = 3;  // check, signal: valid file, program too long

// Runs one command line of the tool (without the program name) and returns
// its exit status. Input a command reads goes from in, results to out,
// messages and usage errors to err.
int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace brivon::cli
