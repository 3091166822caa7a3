#include "ChangeTable.h"

#include <algorithm>
#include <array>

namespace brivon {

namespace {

constexpr std::size_t kColumns = 4;
using Line = std::array<std::string, kColumns>;

const Line kHeader = {"output", "time", "ms", "state"};

std::vector<Line> Lines(const Sequence& sequence) {
    std::vector<Line> lines{kHeader};
    for (const ChangeRow& row : ChangeRows(sequence))
        lines.push_back(
            {std::to_string(row.output), row.time.text, std::to_string(row.time.ms), row.on ? "ON" : "OFF"});
    return lines;
}

}  // namespace

std::vector<ChangeRow> ChangeRows(const Sequence& sequence) {
    std::vector<ChangeRow> rows;
    for (std::size_t output = 0; output < sequence.outputs.size(); ++output) {
        const ChangeList& list = sequence.outputs[output];
        bool state = list.InitialState();
        for (const TimeValue& change : list.Changes()) {
            state = !state;
            rows.push_back({output, change, state});
        }
    }
    return rows;
}

std::string ChangeTableCsv(const Sequence& sequence) {
    std::string csv;
    for (const Line& line : Lines(sequence)) {
        for (std::size_t column = 0; column < kColumns; ++column) csv += (column ? "," : "") + line[column];
        csv += '\n';
    }
    return csv;
}

std::string ChangeTableText(const Sequence& sequence) {
    const std::vector<Line> lines = Lines(sequence);
    std::array<std::size_t, kColumns> widths{};
    for (const Line& line : lines)
        for (std::size_t column = 0; column < kColumns; ++column)
            widths[column] = std::max(widths[column], line[column].size());
    std::string text;
    for (const Line& line : lines) {
        std::string row;
        for (std::size_t column = 0; column < kColumns; ++column) {
            row += line[column];
            // The last column needs no padding behind it.
            if (column + 1 < kColumns) row.append(widths[column] - line[column].size() + 2, ' ');
        }
        text += row + '\n';
    }
    return text;
}

}  // namespace brivon
