#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Signal.h"
#include "TransmissionVerdict.h"

namespace brivon {
namespace {

// Two bytes: 0x56 (short and long bits mixed) and 0x0F (long bits, then
// short ones, the last bit short).
const std::vector<std::uint8_t> kProgram{0x56, 0x0F};
constexpr double k60HzMs = 1000.0 / 60;
// What the compositor adds between drawing and showing a frame.
constexpr double kPresentationLatencyMs = 2 * k60HzMs;

enum class Times { Presented, Confirmed, Drawn };

// Every flip of kProgram at its nominal instant plus lateMs(flip index),
// with the times the display reported.
std::vector<FlipTiming> Flips(Times times, const std::function<double(std::size_t)>& lateMs) {
    const std::vector<std::uint32_t> nominal = FlipInstants(BuildSignal(kProgram));
    std::vector<FlipTiming> flips;
    for (std::size_t i = 0; i < nominal.size(); ++i) {
        FlipTiming flip;
        flip.nominalMs = nominal[i];
        flip.drawnMs = nominal[i] + lateMs(i);
        if (times != Times::Drawn) flip.confirmedMs = flip.drawnMs + 0.5;
        if (times == Times::Presented) flip.presentedMs = flip.drawnMs + kPresentationLatencyMs;
        flips.push_back(flip);
    }
    return flips;
}

double OnTime(std::size_t) { return 0; }
// From flip index on, every flip late by ms (deadlines catch up only where
// the pauses end; frame pacing shifts the rest).
std::function<double(std::size_t)> LateFrom(std::size_t index, double ms) {
    return [=](std::size_t i) { return i >= index ? ms : 0; };
}
// Only flip index late by ms: the worker's deadline schedule puts the next
// flip back on time.
std::function<double(std::size_t)> OneLate(std::size_t index, double ms) {
    return [=](std::size_t i) { return i == index ? ms : 0; };
}

struct Case {
    const char* name;
    std::vector<FlipTiming> flips;
    // Expected: nothing, or the byte (from 1) and how long the screen was held up.
    std::optional<std::size_t> byte;
    int heldUpMs = 0;
    FlipTimeSource source = FlipTimeSource::Presented;
};

TEST(TransmissionVerdictTest, JudgesEveryIntervalWithTheBestTimeBothFlipsHave) {
    // Flip 2 ends bit 0 of byte 1 (a 0: 50 ms), flips 3 and 4 bits 1 and 2
    // (both 1: 100 ms). Flip 9 closes byte 1 (its bit 7, a 0); flip 19
    // closes byte 2 (a 0).
    std::vector<FlipTiming> missingPresentations = Flips(Times::Presented, OnTime);
    missingPresentations[5].presentedMs.reset();
    missingPresentations[12].presentedMs.reset();
    std::vector<FlipTiming> lateWithoutPresentation = Flips(Times::Presented, OneLate(5, 30));
    lateWithoutPresentation[5].presentedMs.reset();

    // clang-format off
    const Case cases[] = {
        {"on time, presented", Flips(Times::Presented, OnTime), std::nullopt},
        {"on time, confirmed by the display server", Flips(Times::Confirmed, OnTime), std::nullopt},
        {"on time, only drawn", Flips(Times::Drawn, OnTime), std::nullopt},
        // A 0 bit one frame long at 60 Hz: 67 ms, inside the margin.
        {"one frame late at 60 Hz", Flips(Times::Presented, LateFrom(2, k60HzMs)), 1, 17, FlipTimeSource::Presented},
        // Half the threshold distance: 62.5 ms is clear of 75 by the margin
        // of presented times (12), not by that of confirmed ones (13).
        {"late by half the threshold distance, presented", Flips(Times::Presented, OneLate(2, 12.5)), std::nullopt},
        {"late by half the threshold distance, confirmed", Flips(Times::Confirmed, OneLate(2, 12.5)), 1, 13,
         FlipTimeSource::Confirmed},
        // The late flip lengthens bit 1 and shortens bit 2 (a 1) to 70 ms.
        {"a stall shortens the long bit after it", Flips(Times::Drawn, OneLate(3, 30)), 1, 30, FlipTimeSource::Drawn},
        // Byte 1's closing flip 40 ms late: its last bit (a 0) reads 90 ms.
        {"a stall across a byte boundary", Flips(Times::Presented, LateFrom(9, 40)), 1, 40, FlipTimeSource::Presented},
        // Only the gap after byte 1 is longer: the device waits for the next byte.
        {"a longer gap between bytes", Flips(Times::Presented, LateFrom(10, 60)), std::nullopt},
        // The countdown held up: every flip after it as late, nothing lost.
        {"a stall in the countdown", Flips(Times::Presented, LateFrom(0, 90)), std::nullopt},
        {"missing presentation times", missingPresentations, std::nullopt},
        {"a late flip without its presentation", lateWithoutPresentation, 1, 30, FlipTimeSource::Confirmed},
        {"the last flip late", Flips(Times::Presented, OneLate(19, 20)), 2, 20, FlipTimeSource::Presented},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransmissionVerdict verdict;
        verdict.Begin(kProgram.size());
        std::optional<MisreadRisk> risk;
        // As the dialog feeds it: flip by flip, each settled as it comes.
        for (const FlipTiming& flip : c.flips) {
            verdict.AddFlip(flip);
            if (!risk) risk = verdict.Settle(verdict.Flips().size());
        }
        EXPECT_EQ(verdict.AtRisk(), c.byte.has_value());
        EXPECT_EQ(verdict.AllClear(), !c.byte.has_value());
        ASSERT_EQ(risk.has_value(), c.byte.has_value());
        if (!risk) continue;
        EXPECT_EQ(risk->byteIndex + 1, *c.byte);
        EXPECT_EQ(risk->byteCount, kProgram.size());
        EXPECT_EQ(risk->HeldUpMs(), c.heldUpMs);
        EXPECT_EQ(risk->source, c.source);
    }
}

TEST(TransmissionVerdictTest, NotClearUntilEveryFlipOfTheProgramIsSettled) {
    TransmissionVerdict verdict;
    verdict.Begin(kProgram.size());
    for (const FlipTiming& flip : Flips(Times::Presented, OnTime)) verdict.AddFlip(flip);
    EXPECT_FALSE(verdict.AllClear()) << "nothing settled yet";
    EXPECT_FALSE(verdict.Settle(19).has_value());
    EXPECT_FALSE(verdict.AllClear()) << "the last flip may still get a later presentation";
    // Its presentation comes late: the last bit was held up.
    verdict.Flip(19).presentedMs = *verdict.Flip(19).presentedMs + 25;
    const std::optional<MisreadRisk> risk = verdict.Settle(20);
    ASSERT_TRUE(risk.has_value());
    EXPECT_EQ(risk->interval, 19u);
    EXPECT_FALSE(verdict.Settle(20).has_value()) << "a risk is reported once";
    EXPECT_FALSE(verdict.AllClear());

    // A new transmission forgets the old one.
    verdict.Begin(1);
    EXPECT_FALSE(verdict.AtRisk());
    EXPECT_TRUE(verdict.Flips().empty());
}

// Flips drawn in one frame merge: the sensor sees neither.
TEST(TransmissionVerdictTest, FlipsTooCloseToBeSeenApartAreAtRisk) {
    std::vector<FlipTiming> flips = Flips(Times::Drawn, OnTime);
    flips[10].drawnMs = flips[9].drawnMs + 2;  // the gap after byte 1, nearly gone
    TransmissionVerdict verdict;
    verdict.Begin(kProgram.size());
    for (const FlipTiming& flip : flips) verdict.AddFlip(flip);
    const std::optional<MisreadRisk> risk = verdict.Settle(flips.size());
    ASSERT_TRUE(risk.has_value());
    EXPECT_EQ(risk->interval, 10u);
    EXPECT_EQ(risk->byteIndex, 1u);
}

// The screen stopped showing the panel: the interval going out is lost,
// counted from the first flip until the last one is settled.
TEST(TransmissionVerdictTest, APanelHiddenWhileSendingIsAtRiskAtTheByteGoingOut) {
    const std::vector<FlipTiming> flips = Flips(Times::Confirmed, OnTime);
    struct HiddenCase {
        const char* name;
        std::size_t flipsAdded;
        std::size_t flipsSettled;
        std::optional<std::size_t> byte;  // from 1
    };
    const HiddenCase cases[] = {
        {"in the countdown", 0, 0, std::nullopt},
        {"after the first flip", 1, 1, 1},
        {"after the first byte's closing flip", 10, 10, 2},
        {"in the last byte", 15, 15, 2},
        {"the last flip drawn, not yet settled", 20, 19, 2},
        {"after the last flip settled", 20, 20, std::nullopt},
    };
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TransmissionVerdict verdict;
        verdict.Begin(kProgram.size());
        for (std::size_t i = 0; i < c.flipsAdded; ++i) verdict.AddFlip(flips[i]);
        EXPECT_FALSE(verdict.Settle(c.flipsSettled).has_value());
        const std::optional<MisreadRisk> risk = verdict.NoteHidden(HidingCause::Covered);
        ASSERT_EQ(risk.has_value(), c.byte.has_value());
        EXPECT_EQ(verdict.AtRisk(), c.byte.has_value());
        if (!risk) continue;
        EXPECT_EQ(risk->byteIndex + 1, *c.byte);
        EXPECT_EQ(risk->byteCount, kProgram.size());
        EXPECT_EQ(risk->hidden, HidingCause::Covered);
        EXPECT_FALSE(verdict.AllClear());
        // The first reason stays: reported once, later ones are not news.
        EXPECT_FALSE(verdict.NoteHidden(HidingCause::ScreenDark).has_value());
        EXPECT_EQ(verdict.Risk()->hidden, HidingCause::Covered);
    }
}

// A misread interval found first keeps its reason.
TEST(TransmissionVerdictTest, AHidingAfterAMisreadIntervalChangesNothing) {
    TransmissionVerdict verdict;
    verdict.Begin(kProgram.size());
    for (const FlipTiming& flip : Flips(Times::Drawn, OneLate(3, 30))) verdict.AddFlip(flip);
    ASSERT_TRUE(verdict.Settle(10).has_value());
    EXPECT_FALSE(verdict.NoteHidden(HidingCause::OffScreen).has_value());
    EXPECT_FALSE(verdict.Risk()->hidden.has_value());
}

}  // namespace
}  // namespace brivon
