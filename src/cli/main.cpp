#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "TimeValue.h"

int main(int argc, char** argv) {
    // Whole seconds, as in the editor: every time read or parsed is rounded to them.
    brivon::SetTimeStep(brivon::kSecondStepMs);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = brivon::cli::RunCommand(args, std::cin, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "brivon-seq: cannot write the output\n";
        return brivon::cli::kExitFailure;
    }
    return status;
}
