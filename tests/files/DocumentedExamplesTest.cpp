#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "PictureCases.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "WorkedExample.h"

// The README and the manual page show the tool at work on the worked example
// kept in docs/examples: these tests keep what they show true.

namespace brivon {
namespace {

const std::filesystem::path kSourceFolder = BRIVON_SOURCE_FOLDER;
const std::filesystem::path kExampleFile = kSourceFolder / "docs/examples/worked-example.bvq";

TEST(DocumentedExample, IsTheWorkedExampleAndReadsCompilesAndRenders) {
    EXPECT_EQ(ReadBytes(kExampleFile), kWorkedExampleFile);

    TempFolder folder;
    const CommandOutcome check = RunTool({"check", kExampleFile.string()}, folder.Path());
    EXPECT_EQ(check.status, 0) << check.err;

    const CommandOutcome compile = RunTool({"compile", kExampleFile.string()}, folder.Path());
    EXPECT_EQ(compile.status, 0) << compile.err;
    EXPECT_EQ(compile.out, WorkedExampleProgramHex(false) + "\n");

    const std::string png = (folder / "worked-example.png").string();
    const CommandOutcome render = RunTool({"render", kExampleFile.string(), "-o", png}, folder.Path());
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(PngSize(ReadBytes(png)), kDefaultPictureSize);
    // The README shows it drawn so.
    EXPECT_EQ(PngSize(ReadBytes(kSourceFolder / "docs/worked-example.png")), kDefaultPictureSize);
}

TEST(DocumentedExample, TheReadmeShowsWhatTheToolPrintsForIt) {
    const std::string readme = ReadBytes(kSourceFolder / "README.md");
    EXPECT_NE(readme.find("brivon-seq compile docs/examples/worked-example.bvq\n    " + WorkedExampleProgramHex(false) +
                          "\n"),
              std::string::npos);
}

// One command of the manual page's examples and the lines it shows; with
// "..." after them they are the first lines of the output, else all of it.
struct ManualExample {
    std::string command;
    std::vector<std::string> shownLines;
    bool more = false;
};

// roff's escapes in the examples: \- is a minus, \& prints nothing.
std::string Unescaped(const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '-' || line[i + 1] == '&')) {
            if (line[i + 1] == '-') text += '-';
            ++i;
        } else {
            text += line[i];
        }
    }
    return text;
}

// The "$ command" lines of the EXAMPLES section's example blocks.
std::vector<ManualExample> ManualExamples(const std::string& page) {
    std::vector<ManualExample> examples;
    const std::size_t section = page.find(".SH EXAMPLES");
    if (section == std::string::npos) return examples;
    std::istringstream lines(page.substr(section));
    std::string line;
    std::getline(lines, line);  // the heading
    bool inBlock = false;
    // Whether a command of the current block came yet: lines before it are a
    // script, not output.
    bool commandInBlock = false;
    while (std::getline(lines, line)) {
        if (line.starts_with(".SH")) break;
        if (line == ".EX") {
            inBlock = true;
            commandInBlock = false;
        } else if (line == ".EE") {
            inBlock = false;
        } else if (inBlock && line.starts_with("$ ")) {
            examples.push_back({Unescaped(line.substr(2)), {}});
            commandInBlock = true;
        } else if (inBlock && commandInBlock) {
            if (line == "\\&...")
                examples.back().more = true;
            else
                examples.back().shownLines.push_back(Unescaped(line));
        }
    }
    return examples;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(DocumentedExample, TheManualPagesExamplesPrintWhatTheyShow) {
    const std::string page = ReadBytes(kSourceFolder / "packaging/man/brivon-seq.1");
    const std::vector<ManualExample> examples = ManualExamples(page);
    ASSERT_GE(examples.size(), 8u);

    // Run as the page shows them: in a folder holding the example, with the
    // tool on the PATH.
    TempFolder folder;
    WriteBytes(folder / "worked-example.bvq", ReadBytes(kExampleFile));
    const std::string path = std::filesystem::path(BRIVON_SEQ_PATH).parent_path().string();
    for (const ManualExample& example : examples) {
        SCOPED_TRACE(example.command);
        const CommandOutcome outcome =
            RunCommand({"sh", "-c",
                        "cd " + ShellQuoted(folder.Path().string()) + " && PATH=" + ShellQuoted(path) +
                            ":\"$PATH\" && " + example.command},
                       folder.Path());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        std::vector<std::string> printed = Lines(outcome.out);
        if (example.more) {
            EXPECT_GT(printed.size(), example.shownLines.size());
            printed.resize(std::min(printed.size(), example.shownLines.size()));
        }
        EXPECT_EQ(printed, example.shownLines);
    }
}

}  // namespace
}  // namespace brivon
