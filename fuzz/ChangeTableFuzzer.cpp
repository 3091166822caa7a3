/*
 * Prepares fuzzing once, then passes each fuzzer input to the change table check.
 */
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brivon::fuzz::PrepareFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return brivon::fuzz::RunFuzzInput(brivon::fuzz::CheckChangeTable, data, size);
}
