/*
 * Builds the table of sequences the picture tests draw, from the worked example to hand-set edge
 * cases and a dense many-change sequence, each paired with a picture size. SetChanges sets an
 * output's start state and replaces its whole change list at once, with times in milliseconds.
 * PngSize reads a picture's dimensions back from its header so a test can check the size it asked
 * for.
 */
#include "PictureCases.h"

#include <cstdint>

#include "WorkedExample.h"

namespace brivon {

namespace {

constexpr std::uint32_t kSecond = 1000;
constexpr std::uint32_t kHour = 3600 * kSecond;
// A day is 86,400,000 ms, which still fits in the 32-bit times.
constexpr std::uint32_t kDay = 24 * kHour;

void SetChanges(ChangeList& output, bool startsOn, const std::vector<std::uint32_t>& ms) {
    output.SetInitialState(startsOn);
    std::vector<TimeValue> times;
    for (std::uint32_t time : ms) times.emplace_back(time);
    output.AssignChanges(std::move(times));
}

}  // namespace

std::vector<PictureCase> PictureCases() {
    std::vector<PictureCase> cases;
    cases.push_back({"worked example, repeating", WorkedExample(true), kDefaultPictureSize});
    cases.push_back({"worked example, once", WorkedExample(false), {640, 480}});

    Sequence nearEdges = Sequence::ForDevice(1, TimeValue(kHour));
    SetChanges(nearEdges.outputs[0], false, {kSecond, kHour - kSecond});
    SetChanges(nearEdges.outputs[1], true, {kSecond, 2 * kSecond, kHour / 2});
    SetChanges(nearEdges.outputs[2], true, {});
    SetChanges(nearEdges.outputs[3], false, {kHour / 3, 2 * kHour / 3, kHour - 2 * kSecond, kHour - kSecond});
    SetChanges(nearEdges.outputs[4], true, {10 * 60 * kSecond});
    cases.push_back({"31014, changes near the start and the end", nearEdges, {800, 600}});

    Sequence onOneRow = Sequence::ForDevice(2, TimeValue(kDay));
    onOneRow.repeat = false;
    SetChanges(onOneRow.outputs[0], true, {0, kSecond, 2 * kSecond, kDay / 2, kDay});
    SetChanges(onOneRow.outputs[1], false, {kDay / 4, kDay / 4 + kSecond, 3 * kDay / 4});
    SetChanges(onOneRow.outputs[2], false, {kDay - 3 * kSecond, kDay - 2 * kSecond, kDay - kSecond});
    SetChanges(onOneRow.outputs[3], true, {kHour, 2 * kHour, 3 * kHour, 20 * kHour});
    SetChanges(onOneRow.outputs[4], false, {12 * kHour + 7 * kSecond});
    cases.push_back({"31027, changes at 0, at the end and on one row, once", onOneRow, {300, 900}});

    Sequence shortest = Sequence::ForDevice(0, TimeValue(kSecond));
    shortest.outputs[2].SetInitialState(true);
    cases.push_back({"31000 on the shortest cycle without changes, smallest picture", shortest, kSmallestPicture});

    cases.push_back({"five outputs of 100 changes, wide", ManyChanges(100), {1600, 900}});
    return cases;
}

Sequence ManyChanges(int changesPerOutput) {
    Sequence sequence = Sequence::ForDevice(1, TimeValue(kDay));
    // Spreads the changes evenly inside the day and rounds down to whole seconds: 100 changes give
    // 86,400,000 / 101 = 855,445, then 855,000 ms.
    const auto spacing = kDay / static_cast<std::uint32_t>(changesPerOutput + 1) / kSecond * kSecond;
    for (std::size_t output = 0; output < sequence.outputs.size(); ++output) {
        std::vector<std::uint32_t> times;
        for (int i = 1; i <= changesPerOutput; ++i)
            times.push_back(static_cast<std::uint32_t>(i) * spacing + static_cast<std::uint32_t>(output) * kSecond);
        SetChanges(sequence.outputs[output], output % 2 == 1, times);
    }
    return sequence;
}

PictureSize PngSize(const std::string& bytes) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    // Width and height sit at bytes 16 to 23, so fewer than 24 bytes, a wrong signature or a first
    // chunk other than IHDR give the 0x0 size.
    if (bytes.size() < 24 || bytes.compare(0, signature.size(), signature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {};
    const auto at = [&](std::size_t offset) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
        return value;
    };
    return {at(16), at(20)};
}

}  // namespace brivon
