#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The invariants that every input of the four parsers must keep, shared by
// the fuzz targets and by the replay of saved failing inputs. Each check
// returns what went wrong, nothing when the input passes. All of them expect
// the editor's time step of 1000 ms.
namespace brivon::fuzz {

using Problems = std::vector<std::string>;
using Check = Problems (*)(std::span<const std::uint8_t> bytes);

// The bytes as a sequence file. An accepted file must hold a consistent
// sequence, be written back as text that reads back equal (and is written
// again byte for byte), be listed as a table that reads back equal, and compile into a program that decodes to the same
// cycle, repeat setting and output states.
Problems CheckSequenceFile(std::span<const std::uint8_t> bytes);

// The bytes as a table of a sequence, as a spreadsheet may have saved it.
// A refused table must name a line and a reason; an accepted one must hold
// a consistent sequence whose own table reads back equal and is listed
// again byte for byte, and whose file reads back equal.
Problems CheckChangeTable(std::span<const std::uint8_t> bytes);

// The bytes as a typed time. A parse either fails without touching the value
// or gives whole seconds whose text is the normalised form and parses back to
// them. The first four bytes, as a number of milliseconds, must also survive
// formatting and parsing.
Problems CheckTimeText(std::span<const std::uint8_t> bytes);

// The bytes as a device program. A decoded program must agree with its bytes
// step by step, and whenever some sequence compiles into exactly these bytes
// the decoder must have read the repeat setting that sequence had.
Problems CheckProgram(std::span<const std::uint8_t> bytes);

}  // namespace brivon::fuzz
