#include <gtest/gtest.h>

#include "TimeValue.h"

int main(int argc, char** argv) {
    // As in the editor and the tool: every time is whole seconds.
    brivon::SetTimeStep(brivon::kSecondStepMs);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
