/*
 * Tests the tool's "render" command, which turns a saved sequence into a PDF sheet. Rendered()
 * runs the tool, then reads the PDF back with pdftotext -layout and pdfinfo. Collapsed()
 * normalises the text so that table rows can be matched as plain substrings whatever the column
 * spacing. The tests check the page count, title and page size, the header lines, the program
 * bytes in hex, and one row per output start and per change. They also cover the paper option and
 * the spread of a long table over pages up to a cap, with a line counting the changes left out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "PictureCases.h"
#include "ToolRun.h"
#include "WorkedExample.h"

namespace brivon {
namespace {

// Every run of blanks as one blank and every line with a blank in front,
// so that a row can be found whole whatever room the reader leaves between
// its columns.
std::string Collapsed(const std::string& text) {
    // Starting with a blank gives the first line the same leading blank that every later line gets
    // after "\n".
    std::string collapsed = " ";
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            // Blanks and tabs in a run become one blank, so "0\t  start   OFF" becomes "0 start
            // OFF".
            if (collapsed.back() != ' ') collapsed += ' ';
        } else if (c == '\n' || c == '\f') {
            // A trailing blank is removed before the line end, so a line can be matched whole as "
            // name\n". The form feed pdftotext puts between pages counts as a line end.
            if (collapsed.back() == ' ') collapsed.pop_back();
            collapsed += "\n ";
        } else {
            collapsed += c;
        }
    }
    return collapsed;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The row the sheet shows for a change or an output's start.
std::string Row(std::size_t output, const std::string& time, const std::string& ms, bool on) {
    // The start row has no ms column: Row(2, "start", "", false) gives " 2 start OFF". A change
    // row gives output, time text, ms and the state after the change.
    return " " + std::to_string(output) + " " + time + (ms.empty() ? "" : " " + ms) + (on ? " ON" : " OFF");
}

class SheetCli : public ToolTest {
protected:
    // The sheet of file made by the tool, read back by poppler's tools.
    struct Sheet {
        std::string text;  // collapsed
        std::string info;
    };
    // Every call writes the same sheet.pdf in the test folder, replacing the last one. A
    // successful render must print nothing on stdout or stderr.
    Sheet Rendered(const std::string& file, const std::vector<std::string>& options = {}) {
        const std::string pdf = (folder / "sheet.pdf").string();
        std::vector<std::string> args{"render", file, "-o", pdf};
        args.insert(args.end(), options.begin(), options.end());
        const CommandOutcome made = Run(args);
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.out + made.err, "");
        const CommandOutcome text = RunCommand({"pdftotext", "-layout", pdf, "-"}, folder.Path());
        EXPECT_EQ(text.status, 0) << "pdftotext (poppler-utils) reads the sheet: " << text.err;
        const CommandOutcome info = RunCommand({"pdfinfo", pdf}, folder.Path());
        EXPECT_EQ(info.status, 0) << info.err;
        return {Collapsed(text.out), info.out};
    }
};

// The value pdfinfo gives after label, e.g. "Pages:".
std::string InfoValue(const std::string& info, const std::string& label) {
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(label)) continue;
        // The value starts at the first non-blank after the label, so "Pages:          1" yields
        // "1". A label with nothing after it yields "".
        const std::size_t value = line.find_first_not_of(' ', label.size());
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
}

void ExpectPageSize(const std::string& info, double width, double height) {
    const std::string size = InfoValue(info, "Page size:");
    double shownWidth = 0;
    double shownHeight = 0;
    // pdfinfo prints the size as "W x H pts" followed by a paper name, so exactly two numbers must
    // parse.
    ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf pts", &shownWidth, &shownHeight), 2) << info;
    EXPECT_NEAR(shownWidth, width, 0.01) << size;
    EXPECT_NEAR(shownHeight, height, 0.01) << size;
}

TEST_F(SheetCli, ShowsTheSequenceAndItsProgramBytesOnOnePage) {
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeat on" : "repeat off");
        const Sequence sequence = WorkedExample(repeat);
        const Sheet sheet = Rendered(Saved(sequence, "gate lights.bvq"));
        EXPECT_EQ(InfoValue(sheet.info, "Pages:"), "1");
        EXPECT_EQ(InfoValue(sheet.info, "Title:"), "gate lights.bvq");
        // 72 points per inch over 25.4 mm per inch, so A4's 210 × 297 mm is about 595.28 × 841.89
        // points.
        constexpr double kPointsPerMm = 72 / 25.4;
        ExpectPageSize(sheet.info, 210 * kPointsPerMm, 297 * kPointsPerMm);

        EXPECT_TRUE(Holds(sheet.text, " gate lights.bvq\n"));
        EXPECT_TRUE(Holds(sheet.text, " Model 31000 with 4 outputs\n"));
        EXPECT_TRUE(Holds(sheet.text, " Cycle 00:01:00 (60000 ms), repeat " + std::string(repeat ? "on" : "off")));

        // The program's bytes, eight a line after their offset in hex.
        std::istringstream hex(WorkedExampleProgramHex(repeat));
        std::vector<std::string> bytes;
        for (std::string byte; hex >> byte;) bytes.push_back(byte);
        EXPECT_TRUE(Holds(sheet.text,
                          " Program " + std::to_string(bytes.size()) + " bytes of the device's 128 bytes of memory\n"));
        // Each hex line starts with its offset as two upper-case hex digits: the ninth byte's line
        // starts " 08". Up to eight bytes follow it, and the last line may hold fewer.
        for (std::size_t first = 0; first < bytes.size(); first += 8) {
            char line[24];
            std::snprintf(line, sizeof line, " %02zX", first);
            std::string expected = line;
            for (std::size_t i = first; i < std::min(bytes.size(), first + 8); ++i) expected += " " + bytes[i];
            EXPECT_TRUE(Holds(sheet.text, expected)) << expected << "\n" << sheet.text;
        }

        // Every output's start, also one that never changes, and every change.
        for (std::size_t output = 0; output < sequence.outputs.size(); ++output) {
            const ChangeList& list = sequence.outputs[output];
            EXPECT_TRUE(Holds(sheet.text, Row(output, "start", "", list.InitialState()))) << output;
            bool on = list.InitialState();
            for (const TimeValue& change : list.Changes()) {
                // Each change flips the output, so the row shows the state the change leads to,
                // starting from the initial state.
                on = !on;
                EXPECT_TRUE(Holds(sheet.text, Row(output, change.text, std::to_string(change.ms), on)))
                    << Row(output, change.text, std::to_string(change.ms), on) << "\n"
                    << sheet.text;
            }
        }
    }
}

TEST_F(SheetCli, LetterPaperOnRequest) {
    const std::string file = Saved(WorkedExample(true), "example.bvq");
    ExpectPageSize(Rendered(file, {"--paper", "letter"}).info, 612, 792);
    ExpectPageSize(Rendered(file, {"--paper=A4"}).info, 595.276, 841.89);
}

// A table longer than the first page goes on over further pages; beyond
// the most pages a sheet has, a line tells how many changes it leaves out.
TEST_F(SheetCli, ManyChangesGoOnOverPagesUpToALimit) {
    // At 40 changes per output the table spans several pages without reaching the cap. At 2000 it
    // needs more than the 20-page maximum, so some changes must be left out.
    const struct {
        int changesPerOutput;
        bool leftOut;
    } cases[] = {{40, false}, {2000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changesPerOutput);
        const Sequence sequence = ManyChanges(c.changesPerOutput);
        const Sheet sheet = Rendered(Saved(sequence, "many.bvq"));
        const int pages = std::stoi(InfoValue(sheet.info, "Pages:"));
        EXPECT_GT(pages, 1);
        EXPECT_LE(pages, 20);
        EXPECT_TRUE(Holds(sheet.text, " many.bvq, page " + std::to_string(pages) + " of " + std::to_string(pages)));
        // Too long to send: no bytes, but the reason.
        EXPECT_TRUE(Holds(sheet.text, "Not shown: the device cannot"));

        std::size_t shown = 0;
        std::size_t total = 0;
        for (std::size_t output = 0; output < sequence.outputs.size(); ++output) {
            bool on = sequence.outputs[output].InitialState();
            for (const TimeValue& change : sequence.outputs[output].Changes()) {
                on = !on;
                ++total;
                // Counts the change rows actually found in the text. The rows missing from the
                // sheet are the ones left out.
                shown += Holds(sheet.text, Row(output, change.text, std::to_string(change.ms), on)) ? 1 : 0;
            }
        }
        if (c.leftOut) {
            EXPECT_EQ(pages, 20);
            EXPECT_LT(shown, total);
            // The count in the left-out line must equal exactly the number of change rows missing
            // from the text.
            EXPECT_TRUE(Holds(sheet.text, " " + std::to_string(total - shown) +
                                              " more changes are left out: brivon-seq table lists them all.\n"))
                << total - shown;
        } else {
            EXPECT_EQ(shown, total);
            EXPECT_FALSE(Holds(sheet.text, "left out"));
        }
    }
}

}  // namespace
}  // namespace brivon
