/*
 * Gives the worked example in forms built independently: a Sequence made through its own calls,
 * the fixed device bytes and their spaced hex text, and the saved file text, so tests can check
 * each conversion against another.
 */
#include "WorkedExample.h"

#include <cstdio>

namespace brivon {

Sequence WorkedExample(bool repeat) {
    Sequence sequence = Sequence::ForDevice(0, TimeValue(60'000));
    sequence.repeat = repeat;
    sequence.outputs[0].AddChange(TimeValue(10'000));
    sequence.outputs[0].AddChange(TimeValue(20'000));
    sequence.outputs[1].SetInitialState(true);
    sequence.outputs[1].AddChange(TimeValue(20'000));
    return sequence;
}

Program WorkedExampleProgram(bool repeat) {
    if (repeat)
        return {0x56, 0x0F, 0x03, 0x00, 0x00, 0x00, 0x0A, 0x02, 0x00,
                0x00, 0x0A, 0x03, 0x00, 0x00, 0x28, 0x00, 0x44, 0x97};
    return {0x56, 0x13, 0x04, 0x00, 0x00, 0x00, 0x0A, 0x02, 0x00, 0x00, 0x0A,
            0x03, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x45, 0x9D};
}

std::string WorkedExampleProgramHex(bool repeat) {
    std::string hex;
    for (const std::uint8_t byte : WorkedExampleProgram(repeat)) {
        char digits[3];
        // Three chars hold two upper-case hex digits and the terminator: 0x0A becomes "0A".
        std::snprintf(digits, sizeof digits, "%02X", byte);
        // The space goes before each byte but the first, so the text has no trailing space.
        if (!hex.empty()) hex += ' ';
        hex += digits;
    }
    return hex;
}

// CRLF line ends, tab indents, and every output written even when it has no changes.
const std::string kWorkedExampleFile =
    "<BrivonSequencer version=\"100\" device=\"31000\" cycle=\"60000\">\r\n"
    "\t<norepeat/>\r\n"
    "\t<output num=\"0\" state=\"0\">\r\n"
    "\t\t<insert time=\"10000\"/>\r\n"
    "\t\t<insert time=\"20000\"/>\r\n"
    "\t</output>\r\n"
    "\t<output num=\"1\" state=\"1\">\r\n"
    "\t\t<insert time=\"20000\"/>\r\n"
    "\t</output>\r\n"
    "\t<output num=\"2\" state=\"0\">\r\n"
    "\t</output>\r\n"
    "\t<output num=\"3\" state=\"0\">\r\n"
    "\t</output>\r\n"
    "</BrivonSequencer>";

}  // namespace brivon
