/*
 * Tests the device table, which maps an index to a model text and to properties such as the output
 * count and program memory. Lookups out of range or with inexact text must fail, and ProgramFits
 * accepts a program only if one byte of the 128 is left free.
 */
#include <gtest/gtest.h>

#include "DeviceTable.h"

namespace brivon {
namespace {

TEST(DeviceTableTest, IndexModelTextAndPropertiesBelongTogether) {
    struct Row {
        int index;
        const char* modelText;
        int outputs;
    };
    // The lookup must work in both directions, index to text and text to index, for every listed
    // device.
    for (const Row row : {Row{0, "31000", 4}, Row{1, "31014", 5}, Row{2, "31027", 5}}) {
        SCOPED_TRACE(row.modelText);
        const auto device = FindDevice(row.index);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->modelText, row.modelText);
        EXPECT_EQ(device->outputs, row.outputs);
        EXPECT_EQ(device->programMemory, 128);
        EXPECT_EQ(DeviceModelText(row.index), row.modelText);
        EXPECT_EQ(DeviceIndexFromModelText(row.modelText), row.index);
    }
}

TEST(DeviceTableTest, OutsideTheTableThereIsNoDevice) {
    for (const int index : {-1, 3, 100}) {
        EXPECT_FALSE(FindDevice(index)) << index;
        EXPECT_EQ(DeviceModelText(index), "ERROR") << index;
    }
    // Model text must match exactly: spaces, a missing or extra digit, a newline or the ERROR
    // placeholder all find nothing.
    for (const char* text : {" 31000", "31000 ", "3100", "031000", "", "ERROR", "31014\n"})
        EXPECT_FALSE(DeviceIndexFromModelText(text)) << '"' << text << '"';
}

TEST(DeviceTableTest, AProgramFitsWhenItLeavesOneByteOfMemoryFree) {
    struct Row {
        std::size_t length;
        int index;
        bool fits;
    };
    // With 128 bytes of memory, 127 is the largest length that fits. An index of -1 or
    // kDeviceCount fails even for a short program.
    for (const Row row : {Row{126, 0, true}, Row{127, 0, true}, Row{128, 0, false}, Row{127, 2, true},
                          Row{128, 2, false}, Row{10, -1, false}, Row{10, kDeviceCount, false}}) {
        EXPECT_EQ(ProgramFits(row.length, row.index), row.fits) << row.length << " bytes, device " << row.index;
    }
}

}  // namespace
}  // namespace brivon
