#pragma once

#include <string>

#include "Program.h"
#include "Sequence.h"

namespace brivon {

// The worked example of the program format and of the file format: device
// 31000 (four outputs) on a 60 s cycle; output 0 starts OFF and changes at
// 10 s and 20 s, output 1 starts ON and changes at 20 s, outputs 2 and 3
// stay OFF.
Sequence WorkedExample(bool repeat);

// The bytes the device takes for it: three steps that repeat, or four, the
// last one holding all outputs OFF, that run once.
Program WorkedExampleProgram(bool repeat);

// Those bytes as the tool prints and reads them: "56 13 04 ... 9D".
std::string WorkedExampleProgramHex(bool repeat);

// The example once saved: 14 lines, repeat off.
extern const std::string kWorkedExampleFile;

}  // namespace brivon
