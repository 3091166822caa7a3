/*
 * Lays out a printable sheet for a sequence as positioned text lines in points, with the sequence
 * picture placed on the first page. LayoutSheet writes the heading and a summary, lays out a
 * picture at a fixed size with its title cleared, and lists the compiled program in hex beside it.
 * It then hands the change table, built by TableRows, to a TableWriter, which fills columns top to
 * bottom and reports how many rows each page holds. Paging stops at kMostSheetPages. Each page
 * then gets a footer with its number and the page count, which is known only once the table is
 * placed.
 */
#include "SequenceSheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>

#include "DeviceTable.h"
#include "Program.h"
#include "TextWidth.h"

namespace brivon {

namespace {

// Lengths here are in points, the sheet's unit, and font sizes are in points too.
constexpr double kMargin = 48;
constexpr int kHeadingSize = 16;
constexpr int kTextSize = 10;
constexpr int kTableSize = 9;
constexpr int kFooterSize = 8;
constexpr double kTextLine = 14;
constexpr double kTableLine = 11;
constexpr double kGap = 16;
// The picture's layout size in pixels; LayoutSheet also uses its width and height as points to
// place the hex listing beside it and the table below it.
constexpr PictureSize kPictureSize{300, 320};
// The advance of every character of the fixed-width font, in font sizes.
constexpr double kMonoAdvance = 0.61;
constexpr std::size_t kBytesPerLine = 8;

// One row of the change table, in fixed-width columns.
std::string TableRow(std::string_view output, std::string_view time, std::string_view ms, std::string_view state) {
    // The format cuts each field to its width (3, 12, 10 and 5 characters, with ms right-aligned),
    // so a row is at most 36 characters and fits the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%-3.3s  %-12.12s  %10.10s  %-5.5s", std::string(output).c_str(),
                  std::string(time).c_str(), std::string(ms).c_str(), std::string(state).c_str());
    std::string row = text;
    // Dropping the trailing blanks means a row ending in a short state such as "ON" carries no
    // padding.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

struct TableLine {
    std::string text;
    bool change = false;  // else an output's start
};

// Each output's state at the start, then its changes.
std::vector<TableLine> TableRows(const Sequence& sequence) {
    std::vector<TableLine> rows;
    for (std::size_t output = 0; output < sequence.outputs.size(); ++output) {
        const std::string number = std::to_string(output);
        // The state is toggled at each change, so every change row shows the state it switches to;
        // an output with no changes gives only its start row.
        bool state = sequence.outputs[output].InitialState();
        rows.push_back({TableRow(number, "start", "", state ? "ON" : "OFF"), false});
        for (const TimeValue& change : sequence.outputs[output].Changes()) {
            state = !state;
            rows.push_back({TableRow(number, change.text, std::to_string(change.ms), state ? "ON" : "OFF"), true});
        }
    }
    return rows;
}

std::string HexLine(const Program& program, std::size_t first) {
    char text[24];
    // The offset of the line's first byte comes first, then up to kBytesPerLine bytes of two hex
    // digits each; the last line holds whatever remains.
    std::snprintf(text, sizeof text, "%02zX ", first);
    std::string line = text;
    for (std::size_t i = first; i < std::min(program.size(), first + kBytesPerLine); ++i) {
        std::snprintf(text, sizeof text, " %02X", static_cast<unsigned>(program[i]));
        line += text;
    }
    return line;
}

// The table's rows placed in columns, down one column and on to the next,
// page after page.
class TableWriter {
public:
    // This counts the columns that fit side by side, each ColumnWidth wide with kGap between them,
    // and never fewer than one. On A4 the width is about 499 points and a column about 220, so
    // (499 + 16) / (220 + 16) gives 2.
    TableWriter(double tableLeft, double width, double tableBottom)
        : left(tableLeft),
          bottom(tableBottom),
          columns(std::max(1, static_cast<int>((width + kGap) / (ColumnWidth() + kGap)))) {}

    // Rows that fit on a page from the heading at top on.
    std::size_t Room(double top) const {
        const double firstRow = top + kTextLine + kTableLine;
        // The +1 counts the row at firstRow itself, and it leaves at least one row per column even
        // when top is already below bottom. On A4 a continued page starts at top 58, so firstRow
        // is 83 and (767 − 83) / 11 + 1 gives 63 rows per column.
        const auto perColumn = static_cast<std::size_t>(std::max(0.0, (bottom - firstRow) / kTableLine) + 1);
        return perColumn * static_cast<std::size_t>(columns);
    }

    void Write(SheetPage& page, double top, std::string_view heading, std::span<const TableLine> rows) const {
        page.lines.push_back({std::string(heading), left, top, SheetFont::SansBold, kTextSize});
        const double firstRow = top + kTextLine + kTableLine;
        // This is the same perColumn as in Room, which multiplied it by columns.
        const auto perColumn = Room(top) / static_cast<std::size_t>(columns);
        for (int column = 0; column < columns; ++column) {
            const std::size_t first = static_cast<std::size_t>(column) * perColumn;
            // Columns past the last row get no header, so with no rows only the heading is
            // written.
            if (first >= rows.size()) break;
            const double x = left + column * (ColumnWidth() + kGap);
            page.lines.push_back({kHeader, x, top + kTextLine, SheetFont::Mono, kTableSize});
            for (std::size_t row = first; row < std::min(rows.size(), first + perColumn); ++row)
                page.lines.push_back({rows[row].text, x, firstRow + static_cast<double>(row - first) * kTableLine,
                                      SheetFont::Mono, kTableSize});
        }
    }

private:
    // The header's 36 characters plus four more of gap, at the fixed-width advance: 40 × 0.61 × 9
    // ≈ 220 points.
    static double ColumnWidth() { return static_cast<double>(kHeader.size() + 4) * kMonoAdvance * kTableSize; }

    inline static const std::string kHeader = TableRow("Out", "Time", "ms", "State");
    double left;
    double bottom;
    int columns;
};

}  // namespace

PaperSize SizeOfPaper(Paper paper) {
    constexpr double kPointsPerMm = 72 / 25.4;
    // Letter is 612 × 792 points and A4 about 595 × 842.
    if (paper == Paper::Letter) return {8.5 * 72, 11 * 72};
    return {210 * kPointsPerMm, 297 * kPointsPerMm};
}

std::optional<Paper> PaperNamed(std::string_view name) {
    std::string lower(name);
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "a4") return Paper::A4;
    if (lower == "letter") return Paper::Letter;
    return std::nullopt;
}

SequenceSheet LayoutSheet(const Sequence& sequence, std::string_view name, Paper paper) {
    SequenceSheet sheet;
    sheet.title = std::string(name);
    sheet.paper = SizeOfPaper(paper);
    const double width = sheet.paper.width - 2 * kMargin;
    const double bottom = sheet.paper.height - kMargin;

    SheetPage first;
    // y is a baseline: the heading's base line sits one heading size below the top margin.
    double y = kMargin + kHeadingSize;
    first.lines.push_back({TextCutToWidth(name, static_cast<int>(width), kHeadingSize, FontWeight::Bold), kMargin, y,
                           SheetFont::SansBold, kHeadingSize});
    y += kGap;

    const Program program = CompileProgram(sequence);
    const std::optional<DeviceInfo> device = FindDevice(sequence.deviceIndex);
    // When no device is found the memory reads 0, and the message below guards memory − 1 against
    // wrapping below zero.
    const std::size_t memory = device ? static_cast<std::size_t>(device->programMemory) : 0;
    const bool fits = ProgramFits(program.size(), sequence.deviceIndex);
    const std::string summary[] = {
        "Model " + DeviceModelText(sequence.deviceIndex) + " with " + std::to_string(sequence.outputs.size()) +
            " outputs",
        "Cycle " + sequence.cycle.text + " (" + std::to_string(sequence.cycle.ms) + " ms), repeat " +
            (sequence.repeat ? "on: the cycle starts again when it ends" : "off: the cycle runs once"),
        "Program " + std::to_string(program.size()) + " bytes " +
            (fits ? "of the device's " + std::to_string(memory) + " bytes of memory"
                  : "- too long: the device takes at most " + std::to_string(memory > 0 ? memory - 1 : 0) + " of its " +
                        std::to_string(memory) + " bytes"),
    };
    for (const std::string& line : summary) {
        first.lines.push_back({line, kMargin, y, SheetFont::Sans, kTextSize});
        y += kTextLine;
    }

    // The picture on the left; the summary above already says what its title would.
    sheet.picture = LayoutPicture(sequence, kPictureSize);
    sheet.picture.title.text.clear();
    sheet.pictureX = kMargin;
    sheet.pictureY = y;
    // The hex listing starts right of the picture, at x = 48 + 300 + 16 = 364 points, with its
    // heading one text line below the picture's top.
    const double right = kMargin + kPictureSize.width + kGap;
    double rightY = y + kTextLine;
    first.lines.push_back({"Program bytes (hex)", right, rightY, SheetFont::SansBold, kTextSize});
    rightY += kTextLine;
    // Bytes are listed only for a program that fits; otherwise two lines say why they are not.
    if (fits) {
        for (std::size_t at = 0; at < program.size(); at += kBytesPerLine) {
            first.lines.push_back({HexLine(program, at), right, rightY, SheetFont::Mono, kTableSize});
            rightY += kTableLine;
        }
    } else {
        for (const char* line : {"Not shown: the device cannot", "take a program this long."}) {
            first.lines.push_back({line, right, rightY, SheetFont::Sans, kTextSize});
            rightY += kTextLine;
        }
    }
    // Only the picture's height moves y; rightY, where the hex listing ends, does not.
    y += kPictureSize.height + kGap + kTextSize;

    // The table, on as many pages as it needs, up to the most a sheet has.
    const std::vector<TableLine> rows = TableRows(sequence);
    // The table ends kGap plus one row above bottom, which leaves that row free for the line about
    // left-out changes.
    const TableWriter table(kMargin, width, bottom - kGap - kTableLine);
    std::size_t written = 0;
    sheet.pages.push_back(std::move(first));
    // The first page's table starts under the picture, and each later page starts kTextSize below
    // the top margin. The loop runs at least once, so even an empty table gets its heading.
    for (double top = y;; top = kMargin + kTextSize) {
        // Room can exceed the rows left, so count is clamped and the subspan stays within rows.
        const std::size_t count = std::min(rows.size() - written, table.Room(top));
        table.Write(sheet.pages.back(), top,
                    written == 0 ? "Outputs and their changes" : "Outputs and their changes, continued",
                    std::span(rows).subspan(written, count));
        written += count;
        // A page is added only when rows remain and the limit allows another, so no empty trailing
        // page is made.
        if (written == rows.size() || sheet.pages.size() == kMostSheetPages) break;
        sheet.pages.emplace_back();
    }
    // Only change rows are counted, so start rows cut off after the last page are not reported as
    // left out.
    sheet.changesLeftOut =
        static_cast<std::size_t>(std::count_if(rows.begin() + static_cast<std::ptrdiff_t>(written), rows.end(),
                                               [](const TableLine& row) { return row.change; }));
    if (written < rows.size()) {
        sheet.pages.back().lines.push_back(
            {std::to_string(sheet.changesLeftOut) + " more changes are left out: brivon-seq table lists them all.",
             kMargin, bottom - kTableLine, SheetFont::Sans, kTableSize});
    }

    const std::string pageCount = std::to_string(sheet.pages.size());
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        // The name is cut to half the text width so the page numbering after it fits; the footer
        // sits in the bottom margin, kFooterSize below bottom.
        sheet.pages[i].lines.push_back(
            {TextCutToWidth(name, static_cast<int>(width / 2), kFooterSize, FontWeight::Normal) + ", page " +
                 std::to_string(i + 1) + " of " + pageCount,
             kMargin, bottom + kFooterSize, SheetFont::Sans, kFooterSize});
    }
    return sheet;
}

}  // namespace brivon
