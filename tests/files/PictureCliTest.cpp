#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceTable.h"
#include "FileBytes.h"
#include "PictureCases.h"
#include "SequenceFile.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "WorkedExample.h"

namespace brivon {
namespace {

std::string SizeText(PictureSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

class PictureCli : public testing::Test {
protected:
    CommandOutcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        return RunTool(args, folder.Path(), input);
    }

    std::string Saved(const Sequence& sequence, const std::string& name = "sequence.bvq") {
        const std::string path = (folder / name).string();
        WriteBytes(path, WriteSequenceText(sequence));
        return path;
    }

    TempFolder folder;
};

// An SVG document read back by libxml2.
class SvgDocument {
public:
    explicit SvgDocument(const std::string& text)
        : document(xmlReadMemory(text.data(), static_cast<int>(text.size()), "picture.svg", nullptr, XML_PARSE_NONET),
                   xmlFreeDoc) {}

    xmlNode* Root() const { return document ? xmlDocGetRootElement(document.get()) : nullptr; }

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document;
};

std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return "";
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

double Number(xmlNode* node, const char* name) { return std::stod(Attribute(node, name)); }

bool Named(xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

// Every element below node, depth first.
void CollectElements(xmlNode* node, std::vector<xmlNode*>& elements) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        elements.push_back(child);
        CollectElements(child, elements);
    }
}

std::string TextOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// An output's column as an SVG picture shows it: the rows of its black
// timeline and of the colour inside each band, relative to the timeline.
struct ShownBand {
    int first;
    int last;
    bool on;
};
struct ShownColumn {
    bool found = false;
    int height = 0;
    std::vector<ShownBand> bands;
};

ShownColumn ColumnOfOutput(xmlNode* root, std::size_t output) {
    std::vector<xmlNode*> elements;
    CollectElements(root, elements);
    ShownColumn column;
    for (xmlNode* group : elements) {
        if (!Named(group, "g") || Attribute(group, "id") != "output-" + std::to_string(output)) continue;
        std::vector<xmlNode*> inside;
        CollectElements(group, inside);
        int top = 0;
        for (xmlNode* rect : inside) {
            if (!Named(rect, "rect")) continue;
            const std::string kind = Attribute(rect, "class");
            const int y = static_cast<int>(Number(rect, "y"));
            const int height = static_cast<int>(Number(rect, "height"));
            if (kind == "timeline") {
                EXPECT_FALSE(column.found) << "one timeline per output";
                EXPECT_EQ(Attribute(rect, "fill"), "#000000");
                column = {true, height, {}};
                top = y;
            } else if (kind == "on" || kind == "off") {
                EXPECT_TRUE(column.found) << "bands after the timeline";
                EXPECT_EQ(Attribute(rect, "fill"), kind == "on" ? "#00B30B" : "#AF0000");
                column.bands.push_back({y - top, y - top + height - 1, kind == "on"});
            }
        }
    }
    return column;
}

// The colour must change only where a change lands, by the editor's rule
// (row = ms x height / cycle, truncated), each band keeping a black pixel
// on its first and last row, and show the state that the changes up to
// it leave.
void ExpectBandsFollowChanges(const ShownColumn& column, const ChangeList& output) {
    ASSERT_TRUE(column.found);
    const int height = column.height;
    ASSERT_GT(height, 0);
    const auto rowOf = [&](const TimeValue& change) {
        return output.CycleTime().ms == 0
                   ? 0
                   : static_cast<int>(static_cast<double>(change.ms) * height / output.CycleTime().ms);
    };
    std::set<int> boundaries{0, height};
    for (const TimeValue& change : output.Changes()) boundaries.insert(rowOf(change));
    std::size_t inside = 0;
    for (const ShownBand& band : column.bands) {
        SCOPED_TRACE("rows " + std::to_string(band.first) + " to " + std::to_string(band.last));
        // The band between the boundaries around it, less its outline.
        EXPECT_EQ(boundaries.count(band.first - 1), 1u);
        const auto next = boundaries.upper_bound(band.first - 1);
        ASSERT_NE(next, boundaries.end());
        EXPECT_EQ(band.last + 2, *next);
        int changesAbove = 0;
        for (const TimeValue& change : output.Changes()) changesAbove += rowOf(change) < band.first ? 1 : 0;
        EXPECT_EQ(band.on, output.InitialState() != (changesAbove % 2 == 1));
        ++inside;
    }
    // Every band of more than two rows shows its colour.
    std::size_t wide = 0;
    for (auto row = boundaries.begin(); std::next(row) != boundaries.end(); ++row) wide += *std::next(row) - *row > 2;
    EXPECT_EQ(inside, wide);
}

TEST_F(PictureCli, SvgBandsFollowTheChangeTimes) {
    for (const PictureCase& c : PictureCases()) {
        SCOPED_TRACE(c.name);
        const CommandOutcome outcome = Run({"render", Saved(c.sequence), "-o", "-", "--size", SizeText(c.size)});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const SvgDocument svg(outcome.out);
        xmlNode* root = svg.Root();
        ASSERT_NE(root, nullptr) << "not well-formed XML";
        EXPECT_TRUE(Named(root, "svg"));
        EXPECT_EQ(Attribute(root, "width"), std::to_string(c.size.width));
        EXPECT_EQ(Attribute(root, "height"), std::to_string(c.size.height));

        std::vector<xmlNode*> elements;
        CollectElements(root, elements);
        std::string title;
        for (xmlNode* element : elements)
            if (Attribute(element, "class") == "title") title = TextOf(element);
        EXPECT_EQ(title, "Model " + DeviceModelText(c.sequence.deviceIndex) + ", cycle " + c.sequence.cycle.text +
                             ", repeat " + (c.sequence.repeat ? "on" : "off"));

        for (std::size_t output = 0; output < c.sequence.outputs.size(); ++output) {
            SCOPED_TRACE("output " + std::to_string(output));
            ExpectBandsFollowChanges(ColumnOfOutput(root, output), c.sequence.outputs[output]);
        }
        EXPECT_FALSE(ColumnOfOutput(root, c.sequence.outputs.size()).found) << "a column too many";
        // Elements follow the picture's height, never the number of changes.
        EXPECT_LE(elements.size(), c.sequence.outputs.size() * (static_cast<std::size_t>(c.size.height) + 8) + 64);
    }
}

TEST_F(PictureCli, RenderWritesTheFormatOfTheExtensionAtTheSizeAsked) {
    const std::string example = Saved(WorkedExample(true));
    const CommandOutcome toStandardOutput = Run({"render", example, "-o", "-"});
    ASSERT_EQ(toStandardOutput.status, 0) << toStandardOutput.err;

    const struct {
        std::string name;
        std::vector<std::string> sizeOption;
        PictureSize size;
    } cases[] = {
        {"default.png", {}, kDefaultPictureSize},
        {"wide.PNG", {"--size", "1024x300"}, {1024, 300}},
        {"smallest.png", {"--size", "240x160"}, kSmallestPicture},
        {"largest.png", {"--size", "4096X4096"}, kLargestPicture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = (folder / c.name).string();
        std::vector<std::string> args{"render", example, "-o", out};
        args.insert(args.end(), c.sizeOption.begin(), c.sizeOption.end());
        const CommandOutcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(PngSize(ReadBytes(out)), c.size);
    }

    // Options may come before the file; the SVG file holds what - prints.
    const std::string svg = (folder / "example.Svg").string();
    const CommandOutcome outcome = Run({"render", "-o", svg, example});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadBytes(svg), toStandardOutput.out);
    // The worked example stays a small document.
    EXPECT_LT(toStandardOutput.out.size(), 4096u);
}

TEST_F(PictureCli, RenderRefusesWrongUsageAndWritesNothing) {
    const std::string example = Saved(WorkedExample(true));
    const std::string out = (folder / "out.png").string();
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{"render", example}, "wrong number of arguments for 'render'"},
        {{"render", example, "--size", "800x600"}, "render needs -o OUT"},
        {{"render", example, "-o", out, "--size"}, "option --size needs a value"},
        {{"render", example, "-o", out, "-o", out}, "option -o given twice"},
        {{"render", example, "-o", out, "other.bvq"}, "unexpected argument 'other.bvq'"},
        {{"render", "-o", out, "--size", "800x600"}, "missing FILE"},
        {{"render", example, "-o", "out.jpg"}, "cannot tell the picture format of 'out.jpg': name it .svg or .png"},
        {{"render", example, "-o", "out"}, "cannot tell the picture format of 'out': name it .svg or .png"},
        {{"render", example, "-o", out, "--size", "0x0"}, "size 0x0 out of range: from 240x160 to 4096x4096"},
        {{"render", example, "-o", out, "--size", "-1x400"},
         "invalid size '-1x400': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {{"render", example, "-o", out, "--size", "big"},
         "invalid size 'big': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {{"render", example, "-o", out, "--size", "100000x100000"},
         "size 100000x100000 out of range: from 240x160 to 4096x4096"},
        {{"render", example, "-o", out, "--size", "99999999999999999999x10"},
         "invalid size '99999999999999999999x10': give WIDTHxHEIGHT in pixels, e.g. 800x600"},
        {{"table", example, "--format", "xls"}, "unknown format 'xls': use csv or text"},
        {{"table", example, "--format"}, "option --format needs a value"},
        {{"table", example, "extra.bvq"}, "unexpected argument 'extra.bvq'"},
        {{"render", example, "-o", out, "--width", "800"}, "unknown option '--width'"},
        {{"table", "-x", example}, "unknown option '-x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        ExpectUsageError(Run(c.args), c.problem);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(PictureCli, AFailedRenderLeavesTheOldPictureWhole) {
    const std::string out = (folder / "kept.png").string();
    WriteBytes(out, "the old picture");
    const std::string invalid = (folder / "invalid.bvq").string();
    WriteBytes(invalid, "<BrivonSequencer version=\"100\" device=\"99999\" cycle=\"60000\">\r\n");
    const CommandOutcome refused = Run({"render", invalid, "-o", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, Run({"check", invalid}).err);
    EXPECT_EQ(ReadBytes(out), "the old picture");

    const std::string unreachable = (folder / "missing" / "out.svg").string();
    const CommandOutcome failed = Run({"render", Saved(WorkedExample(true)), "-o", unreachable});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "brivon-seq: " + unreachable + ": cannot create file: No such file or directory\n");

    const std::string folderInTheWay = (folder / "taken.svg").string();
    std::filesystem::create_directory(folderInTheWay);
    const CommandOutcome onAFolder = Run({"render", Saved(WorkedExample(true)), "-o", folderInTheWay});
    EXPECT_EQ(onAFolder.status, 1);
    EXPECT_TRUE(onAFolder.err.starts_with("brivon-seq: " + folderInTheWay + ": ")) << onAFolder.err;
    EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

TEST_F(PictureCli, TableCsvReadsBackAsTheFilesChanges) {
    std::vector<PictureCase> cases = PictureCases();
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Saved(c.sequence);
        const ReadResult file = ReadSequenceFile(path);
        ASSERT_TRUE(file.ok);
        const CommandOutcome outcome = Run({"table", path});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        ASSERT_TRUE(outcome.out.ends_with("\n"));
        EXPECT_EQ(outcome.out.find('\r'), std::string::npos) << "lines end with LF alone";

        std::vector<std::string> lines = Split(outcome.out.substr(0, outcome.out.size() - 1), '\n');
        EXPECT_EQ(lines.front(), "output,time,ms,state");
        std::vector<std::vector<TimeValue>> changes(file.value.outputs.size());
        for (std::size_t i = 1; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            const std::vector<std::string> fields = Split(lines[i], ',');
            ASSERT_EQ(fields.size(), 4u);
            const std::size_t output = std::stoul(fields[0]);
            ASSERT_LT(output, changes.size());
            const TimeValue time(static_cast<std::uint32_t>(std::stoul(fields[2])));
            EXPECT_EQ(fields[1], time.text);
            changes[output].push_back(time);
            const ChangeList& list = file.value.outputs[output];
            EXPECT_EQ(fields[3], list.IntervalState(list.IntervalAt(time)) ? "ON" : "OFF");
        }
        for (std::size_t output = 0; output < changes.size(); ++output)
            EXPECT_EQ(changes[output], file.value.outputs[output].Changes()) << "output " << output;

        // The text table has the same rows, each column starting where its heading does.
        const CommandOutcome text = Run({"table", "--format", "text", path});
        ASSERT_EQ(text.status, 0);
        const std::vector<std::string> textLines = Split(text.out.substr(0, text.out.size() - 1), '\n');
        ASSERT_EQ(textLines.size(), lines.size());
        const std::string& heading = textLines.front();
        const std::size_t columns[] = {0, heading.find("time"), heading.find("ms"), heading.find("state")};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Split(lines[i], ',');
            for (std::size_t column = 0; column < 4; ++column)
                EXPECT_EQ(textLines[i].compare(columns[column], fields[column].size(), fields[column]), 0)
                    << textLines[i];
        }
    }
}

TEST_F(PictureCli, BothReadPipesAsCheckDoes) {
    const std::string example = Saved(WorkedExample(false));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"table"}, std::vector<std::string>{"table", "--format", "text"},
          std::vector<std::string>{"render", "-o", "-"}}) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> fromFile = args;
        fromFile.push_back(example);
        const CommandOutcome direct = Run(fromFile);
        ASSERT_EQ(direct.status, 0);
        std::vector<std::string> fromPipe = args;
        fromPipe.push_back("/dev/stdin");
        std::string command = "cat " + ShellQuoted(example) + " |";
        for (const std::string& word : std::vector<std::string>{BRIVON_SEQ_PATH}) command += " " + ShellQuoted(word);
        for (const std::string& word : fromPipe) command += " " + ShellQuoted(word);
        const CommandOutcome piped = RunCommand({"sh", "-c", command}, folder.Path());
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, direct.out);
    }
}

}  // namespace
}  // namespace brivon
