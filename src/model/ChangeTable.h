#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Sequence.h"
#include "TimeValue.h"

namespace brivon {

// One change of one output: when it happens and the state it switches to.
struct ChangeRow {
    std::size_t output = 0;
    TimeValue time;
    bool on = false;
};

// Every change of every output, output by output, each in time order.
std::vector<ChangeRow> ChangeRows(const Sequence& sequence);

// The changes as CSV for a spreadsheet: the header "output,time,ms,state",
// then one line per change, e.g. "0,00:00:10,10000,ON". Lines end with LF.
// No field can hold a comma, a quote or a line break, so none is quoted.
std::string ChangeTableCsv(const Sequence& sequence);

// The same columns for a terminal: aligned, separated by two blanks.
std::string ChangeTableText(const Sequence& sequence);

}  // namespace brivon
