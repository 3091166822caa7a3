#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PacedChanges.h"

namespace brivon {
namespace {

constexpr double kPeriod = 1000.0 / 60;

// The GUI thread's waiting room: changes run in the frame their pacer
// chooses, in the order they came, the reset at the end behind them.
TEST(PacedChangesTest, RunsEachChangeInItsFrameInOrder) {
    PacedChanges paced;
    std::vector<std::string> ran;
    const auto record = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
    paced.Add(FramePacer::Change{0, false, true}, record("countdown"));
    paced.Add(FramePacer::Change{3050, true, false}, record("start pulse"));
    paced.Add(FramePacer::Change{3050, false, false}, record("gauge"));
    paced.Add(FramePacer::Change{3100, true, false}, record("bit"));
    paced.Add(std::nullopt, record("reset"));

    EXPECT_EQ(paced.RunDue({1000, kPeriod, 60}), 1) << "the first change anchors in the next frame";
    EXPECT_EQ(paced.RunDue({1000 + 182 * kPeriod, kPeriod, 242}), 0) << "3050 ms is 183 frames on";
    EXPECT_EQ(paced.RunDue({1000 + 183 * kPeriod, kPeriod, 243}), 2) << "the gauge goes with its flip";
    EXPECT_EQ(paced.RunDue({1000 + 185 * kPeriod, kPeriod, 245}), 0);
    EXPECT_EQ(paced.RunDue({1000 + 186 * kPeriod, kPeriod, 246}), 2) << "the reset follows the last flip at once";
    EXPECT_TRUE(paced.Empty());
    EXPECT_EQ(ran, (std::vector<std::string>{"countdown", "start pulse", "gauge", "bit", "reset"}));
}

// A change may post the next one while it runs (the worker is woken by it);
// a change that arrives later than its frame goes out in the next one.
TEST(PacedChangesTest, AChangeAddedWhileOthersRunWaitsForItsOwnFrame) {
    PacedChanges paced;
    int bits = 0;
    paced.Add(FramePacer::Change{0, false, true}, [&] {
        paced.Add(FramePacer::Change{50, true, false}, [&] { ++bits; });
    });
    EXPECT_EQ(paced.RunDue({0, kPeriod, 0}), 1);
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(paced.RunDue({10 * kPeriod, kPeriod, 10}), 1) << "late: at once";
    EXPECT_EQ(bits, 1);
}

}  // namespace
}  // namespace brivon
