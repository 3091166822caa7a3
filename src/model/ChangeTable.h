#pragma once

#include <filesystem>
#include <istream>
#include <ostream>

#include "Outcome.h"
#include "Sequence.h"

namespace brivon {

// The whole sequence as a table that a spreadsheet opens and that reads back
// into the same sequence. Every row has the same five columns, named by the
// first line "kind,output,time,ms,value"; the kind says what the row holds:
//   model,,,,31000                 the device model
//   cycle,,00:01:00,60000,         the cycle length, as text and in ms
//   repeat,,,,off                  whether the cycle repeats: on or off
//   start,0,00:00:00,0,OFF         an output and its state at the start
//   change,0,00:00:10,10000,ON     a change of that output, in time order,
//                                  and the state it switches to
//   end,,,,                        the last row: the table is whole
// model, cycle and repeat come first, then each output's start row followed
// by its changes, output by output. Lines end with LF; no field can hold a
// comma, a quote or a line break, so none is quoted.
void WriteChangeTableCsv(const Sequence& sequence, std::ostream& out);

// The same rows for a terminal: aligned, separated by two blanks.
void WriteChangeTableText(const Sequence& sequence, std::ostream& out);

// Reads such a table back, or says which line it was refused for and why.
// Beyond what the writer makes it takes what a spreadsheet may turn it
// into: fields in double quotes, ';' between fields when the first line has
// it, CR LF line ends, a UTF-8 byte order mark, blank rows, words in any
// letter case, rows of different outputs mixed, a time in either of its two
// columns (both, when given, must agree) and change rows without a state.
// Times are rounded down to the time step as the file reader does.
Outcome<Sequence> ReadChangeTable(std::istream& in);
Outcome<Sequence> ReadChangeTableFile(const std::filesystem::path& path);

}  // namespace brivon
