/*
 * Runs the tool's render and table commands on saved sequences and checks what they print or
 * write. SVG output is read back with libxml2, and each output's coloured bands are checked
 * against its change list by the row rule. Text placement is checked against Cairo's font extents.
 * PNG sizes, refused usages and failed writes are checked, and a failed write must leave any
 * earlier file as it was. The CSV and text tables are rebuilt into the sequence, and piped input
 * must give what a file gives. Every test uses the ToolTest fixture's Run, Saved and folder, and
 * runs the tool as a separate process.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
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
#include "ToolRun.h"
#include "WorkedExample.h"

namespace brivon {
namespace {

// Gives the WIDTHxHEIGHT text that --size takes, e.g. {800, 600} gives "800x600".
std::string SizeText(PictureSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

using PictureCli = ToolTest;

// An SVG document read back by libxml2.
class SvgDocument {
public:
    // XML_PARSE_NONET keeps the parser off the network. On malformed text xmlReadMemory returns
    // null, and the held pointer stays null.
    explicit SvgDocument(const std::string& text)
        : document(xmlReadMemory(text.data(), static_cast<int>(text.size()), "picture.svg", nullptr, XML_PARSE_NONET),
                   xmlFreeDoc) {}

    // A null root means the text did not parse, which the tests report as "not well-formed XML".
    xmlNode* Root() const { return document ? xmlDocGetRootElement(document.get()) : nullptr; }

private:
    // Owns the whole tree: xmlFreeDoc frees every node, so node pointers taken from Root are only
    // good while this object lives.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document;
};

// A missing attribute and an empty one both give "", so callers cannot tell the two apart.
std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return "";
    std::string text(reinterpret_cast<const char*>(value));
    // xmlGetProp returns a copy that the caller owns, hence the xmlFree once it is copied into a
    // std::string.
    xmlFree(value);
    return text;
}

// std::stod throws if the attribute is missing or not a number, which fails the running test.
double Number(xmlNode* node, const char* name) { return std::stod(Attribute(node, name)); }

bool Named(xmlNode* node, const char* name) {
    // The type is checked first because text and comment nodes carry names too.
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

// Every element below node, depth first.
void CollectElements(xmlNode* node, std::vector<xmlNode*>& elements) {
    // Pre-order walk: each element comes before its descendants, and text nodes are skipped but
    // not descended into.
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        elements.push_back(child);
        CollectElements(child, elements);
    }
}

std::string TextOf(xmlNode* node) {
    // xmlNodeGetContent joins the text of all descendants, so nested spans read as one string.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// An output's column as an SVG picture shows it: the rows of its black
// timeline and of the colour inside each band, relative to the timeline.
struct ShownBand {
    // first and last are inclusive rows, counted from the top of the output's timeline.
    int first;
    int last;
    // True for a green (ON) band, false for a red (OFF) one.
    bool on;
};
struct ShownColumn {
    // Stays false until a timeline rectangle is seen, and a missing output's column is reported
    // that way.
    bool found = false;
    // The timeline's height in rows, which is the scale of every band row.
    int height = 0;
    std::vector<ShownBand> bands;
};

// Finds the group with id "output-N" and reads its rectangles in document order. The timeline sets
// the origin, and each band is stored relative to it, e.g. timeline y=40 and band y=41 height 5
// give rows 1 to 5.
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
                // A second timeline would replace the first and lose its bands, so it is flagged.
                EXPECT_FALSE(column.found) << "one timeline per output";
                EXPECT_EQ(Attribute(rect, "fill"), "#000000");
                // Resets the bands, so only bands drawn after the timeline are kept.
                column = {true, height, {}};
                top = y;
            } else if (kind == "on" || kind == "off") {
                EXPECT_TRUE(column.found) << "bands after the timeline";
                EXPECT_EQ(Attribute(rect, "fill"), kind == "on" ? "#00B30B" : "#AF0000");
                // height - 1 makes last inclusive: a 5-row band at relative row 1 ends at row 5.
                column.bands.push_back({y - top, y - top + height - 1, kind == "on"});
            }
        }
    }
    // Comes back with found false when no group matches, which the caller uses to spot an extra
    // column.
    return column;
}

// The colour must change only where a change lands, by the editor's rule
// (row = ms x height / cycle, truncated), each band keeping a black pixel
// on its first and last row, and show the state that the changes up to
// it leave.
void ExpectBandsFollowChanges(const ShownColumn& column, const ChangeList& output) {
    // Later steps divide by the height and index rows, so both preconditions stop the check early.
    ASSERT_TRUE(column.found);
    const int height = column.height;
    ASSERT_GT(height, 0);
    // With cycle 60000 ms and height 300, changes at 10000 and 20000 ms land on rows 50 and 100. A
    // zero cycle puts every change on row 0 instead of dividing by zero.
    const auto rowOf = [&](const TimeValue& change) {
        return output.CycleTime().ms == 0
                   ? 0
                   : static_cast<int>(static_cast<double>(change.ms) * height / output.CycleTime().ms);
    };
    // Boundaries are the rows where the colour may change, plus the column's top and bottom. The
    // example above gives {0, 50, 100, 300}, and changes on the same row count once.
    std::set<int> boundaries{0, height};
    for (const TimeValue& change : output.Changes()) boundaries.insert(rowOf(change));
    std::size_t inside = 0;
    for (const ShownBand& band : column.bands) {
        SCOPED_TRACE("rows " + std::to_string(band.first) + " to " + std::to_string(band.last));
        // The band between the boundaries around it, less its outline.
        EXPECT_EQ(boundaries.count(band.first - 1), 1u);
        // upper_bound gives the first boundary past the band's top boundary, i.e. the one that
        // closes it.
        const auto next = boundaries.upper_bound(band.first - 1);
        ASSERT_NE(next, boundaries.end());
        EXPECT_EQ(band.last + 2, *next);
        int changesAbove = 0;
        // Only changes on rows above the band's first row count. For the band at rows 51 to 98,
        // the change on row 50 counts and the one on row 100 does not.
        for (const TimeValue& change : output.Changes()) changesAbove += rowOf(change) < band.first ? 1 : 0;
        // Each change flips the state, so an odd count inverts the initial state: OFF plus one
        // change shows ON.
        EXPECT_EQ(band.on, output.InitialState() != (changesAbove % 2 == 1));
        ++inside;
    }
    // Every band of more than two rows shows its colour.
    std::size_t wide = 0;
    // A gap of 2 rows leaves no coloured row (e.g. rows 1 to 0), while a gap of 3 leaves one.
    // Counting the gaps wider than 2 therefore gives the number of bands that must be drawn,
    // neither more nor fewer.
    for (auto row = boundaries.begin(); std::next(row) != boundaries.end(); ++row) wide += *std::next(row) - *row > 2;
    EXPECT_EQ(inside, wide);
}

TEST_F(PictureCli, SvgBandsFollowTheChangeTimes) {
    for (const PictureCase& c : PictureCases()) {
        SCOPED_TRACE(c.name);
        // "-o -" prints the SVG on standard output, so nothing is written to disk.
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
        // Whole, or cut short by an ellipsis where the picture is narrow.
        const std::string whole = "Model " + DeviceModelText(c.sequence.deviceIndex) + ", cycle " +
                                  c.sequence.cycle.text + ", repeat " + (c.sequence.repeat ? "on" : "off");
        // U+2026 is three bytes in UTF-8, so the prefix check strips its byte length rather than
        // one character.
        const std::string ellipsis = "\u2026";
        // With no title element, title stays empty and fails the ellipsis assertion.
        if (title != whole) {
            ASSERT_TRUE(title.ends_with(ellipsis)) << title;
            EXPECT_TRUE(whole.starts_with(title.substr(0, title.size() - ellipsis.size()))) << title;
        }

        for (std::size_t output = 0; output < c.sequence.outputs.size(); ++output) {
            SCOPED_TRACE("output " + std::to_string(output));
            ExpectBandsFollowChanges(ColumnOfOutput(root, output), c.sequence.outputs[output]);
        }
        // One index past the last output must have no group.
        EXPECT_FALSE(ColumnOfOutput(root, c.sequence.outputs.size()).found) << "a column too many";
        // Elements follow the picture's height, never the number of changes.
        EXPECT_LE(elements.size(), c.sequence.outputs.size() * (static_cast<std::size_t>(c.size.height) + 8) + 64);
    }
}

// Where a text of a picture lies, by the font metrics the PNG writer
// draws with: Cairo's extents of the text in the font of the picture.
struct TextBox {
    // Fields are in picture pixels, with y growing downwards.
    std::string text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    // Strict comparisons: boxes that only share an edge do not count as overlapping.
    bool Overlaps(const TextBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    // Inclusive bounds: a box may reach the enclosing edge exactly.
    bool Inside(double boxLeft, double boxTop, double boxRight, double boxBottom) const {
        return left >= boxLeft && right <= boxRight && top >= boxTop && bottom <= boxBottom;
    }
};

class TextMeasure {
public:
    // A 1x1 surface exists only to give a context that can measure text; nothing is drawn on it.
    // The member order builds the surface before the context that uses it.
    TextMeasure()
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1), cairo_surface_destroy),
          cr(cairo_create(surface.get()), cairo_destroy) {}

    // The ink of text element, and the advance that anchors it, together.
    TextBox Box(xmlNode* text, int fontSize) const {
        // Font family and weight follow the element, so bold headings are measured bold.
        const std::string content = TextOf(text);
        cairo_select_font_face(
            cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL,
            Attribute(text, "font-weight") == "bold" ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr.get(), fontSize);
        cairo_text_extents_t extents;
        cairo_text_extents(cr.get(), content.c_str(), &extents);
        double x = Number(text, "x");
        const std::string anchor = Attribute(text, "text-anchor");
        // The anchor moves the start left by the advance: x=100 with a 40-pixel advance starts at
        // 80 for middle and at 60 for end.
        if (anchor == "middle") x -= extents.x_advance / 2;
        if (anchor == "end") x -= extents.x_advance;
        const double baseline = Number(text, "y");
        // Left and right take the wider of the ink and the advance. The top adds y_bearing, which
        // is negative for ink above the baseline.
        return {content, std::min(x, x + extents.x_bearing), baseline + extents.y_bearing,
                std::max(x + extents.x_advance, x + extents.x_bearing + extents.width),
                baseline + extents.y_bearing + extents.height};
    }

private:
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
    // Members are destroyed in reverse order, so the context goes before the surface it draws on.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr;
};

// Used only in failure messages, to show which text was out of place.
std::string BoxText(const TextBox& box) {
    return "'" + box.text + "' at " + std::to_string(box.left) + ".." + std::to_string(box.right) + " x " +
           std::to_string(box.top) + ".." + std::to_string(box.bottom);
}

// At every size the tool takes, each text stays inside the picture and
// inside its own part of it, and no two texts touch: a heading within its
// column, ON or OFF within its box, an axis label left of the timelines.
TEST_F(PictureCli, TextsFitTheirBoxesAtEverySize) {
    // A cycle close to the largest 32-bit millisecond count, for the widest time labels.
    Sequence longest = Sequence::ForDevice(1, TimeValue(4294967000u));
    longest.repeat = false;
    longest.outputs[1].SetInitialState(true);
    Sequence day = ManyChanges(3);
    day.outputs[4].SetInitialState(true);
    const struct {
        std::string name;
        Sequence sequence;
    } sequences[] = {
        {"four outputs", WorkedExample(false)},
        {"the longest cycle", longest},
        {"a day", day},
    };
    // Sizes run from the smallest to the largest the tool takes, including extreme aspect ratios
    // in both directions.
    const PictureSize sizes[] = {
        kSmallestPicture,      {241, 161}, {260, 200},  {300, 1000}, {320, 240},  {360, 160},
        {kDefaultPictureSize}, {640, 480}, {240, 4096}, {4096, 160}, {1000, 300},
    };
    // One measuring context serves every text of every case.
    const TextMeasure measure;
    for (const auto& s : sequences) {
        const std::string path = Saved(s.sequence);
        for (const PictureSize size : sizes) {
            SCOPED_TRACE(s.name + " at " + SizeText(size));
            const CommandOutcome outcome = Run({"render", path, "-o", "-", "--size", SizeText(size)});
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            const SvgDocument svg(outcome.out);
            xmlNode* root = svg.Root();
            ASSERT_NE(root, nullptr);
            // The picture's font size is read from the root's font-size attribute and truncated to
            // whole pixels.
            const int fontSize = static_cast<int>(Number(root, "font-size"));
            std::vector<xmlNode*> elements;
            CollectElements(root, elements);

            std::vector<TextBox> boxes;
            // Starts at the picture width, so with no timeline the axis labels need only fit
            // inside the picture.
            double firstTimeline = size.width;
            for (xmlNode* element : elements)
                if (Named(element, "rect") && Attribute(element, "class") == "timeline")
                    firstTimeline = std::min(firstTimeline, Number(element, "x"));
            for (xmlNode* element : elements) {
                if (!Named(element, "text")) continue;
                const TextBox box = measure.Box(element, fontSize);
                SCOPED_TRACE(BoxText(box));
                EXPECT_FALSE(box.text.empty()) << "a text left out has no element";
                EXPECT_TRUE(box.Inside(0, 0, size.width, size.height)) << "inside the picture";
                // Each text is classed by its parent group: axis labels, or an output's heading or
                // state.
                const std::string group = Attribute(element->parent, "id");
                if (Attribute(element->parent, "class") == "axis-labels") {
                    EXPECT_LE(box.right, firstTimeline) << "left of the timelines";
                } else if (group.starts_with("output-")) {
                    // The state box is the group's rectangle without a class.
                    xmlNode* stateBox = nullptr;
                    // The state box is taken to be the last rectangle without a class among the
                    // group's direct children.
                    for (xmlNode* child = element->parent->children; child; child = child->next)
                        if (Named(child, "rect") && Attribute(child, "class").empty()) stateBox = child;
                    ASSERT_NE(stateBox, nullptr);
                    const double left = Number(stateBox, "x");
                    const double right = left + Number(stateBox, "width");
                    const double top = Number(stateBox, "y");
                    const double bottom = top + Number(stateBox, "height");
                    // White text is the ON/OFF label drawn on the box. Any other text is the
                    // heading, which must sit between the picture top and the box, within the
                    // box's width.
                    if (Attribute(element, "fill") == "#FFFFFF") {
                        EXPECT_TRUE(box.Inside(left, top, right, bottom)) << "the state inside its box";
                    } else {
                        EXPECT_TRUE(box.Inside(left, 0, right, top)) << "the heading above its column's box";
                    }
                }
                // Each text is compared with every earlier one, so every pair is checked once.
                for (const TextBox& other : boxes) EXPECT_FALSE(box.Overlaps(other)) << "runs into " << BoxText(other);
                boxes.push_back(box);
            }
        }
    }
}

TEST_F(PictureCli, RenderWritesTheFormatOfTheExtensionAtTheSizeAsked) {
    const std::string example = Saved(WorkedExample(true));
    // Standard output gets SVG, which is later compared byte for byte with the .Svg file.
    const CommandOutcome toStandardOutput = Run({"render", example, "-o", "-"});
    ASSERT_EQ(toStandardOutput.status, 0) << toStandardOutput.err;

    // Covers an upper-case extension, an upper-case X in the size, and both size limits.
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
        // --size is placed after -o, while the SVG run below puts -o before the file.
        args.insert(args.end(), c.sizeOption.begin(), c.sizeOption.end());
        const CommandOutcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
        // Only the PNG header's dimensions are checked, not its pixels.
        EXPECT_EQ(PngSize(ReadBytes(out)), c.size);
    }

    // Options may come before the file; the SVG file holds what - prints.
    const std::string svg = (folder / "example.Svg").string();
    // The mixed-case .Svg extension still selects SVG.
    const CommandOutcome outcome = Run({"render", "-o", svg, example});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadBytes(svg), toStandardOutput.out);
    // The worked example stays a small document.
    EXPECT_LT(toStandardOutput.out.size(), 4096u);
}

// Each wrong usage must give its usage error and create neither out.png nor sheet.pdf. The cases
// cover argument counts, repeated or valueless options, formats by extension, options that belong
// to another format, and sizes that parse but lie out of range versus sizes that do not parse at
// all.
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
        {{"render", example, "-o", "out.jpg"},
         "cannot tell the picture format of 'out.jpg': name it .svg, .png or .pdf"},
        {{"render", example, "-o", "out"}, "cannot tell the picture format of 'out': name it .svg, .png or .pdf"},
        {{"render", example, "-o", "sheet.pdf", "--size", "800x600"},
         "--size is for SVG and PNG: a PDF sheet has the size of its paper"},
        {{"render", example, "-o", out, "--paper", "a4"}, "--paper is for a PDF sheet"},
        {{"render", example, "-o", "sheet.pdf", "--paper=a5"}, "unknown paper 'a5': use a4 or letter"},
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
        // Checked after every case, so any refusal that creates its output is caught.
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(folder / "sheet.pdf"));
    }
}

TEST_F(PictureCli, AFailedRenderLeavesTheOldPictureWhole) {
    const std::string out = (folder / "kept.png").string();
    // An existing output that a refused render must leave byte for byte unchanged.
    WriteBytes(out, "the old picture");
    const std::string invalid = (folder / "invalid.bvq").string();
    WriteBytes(invalid, "<BrivonSequencer version=\"100\" device=\"99999\" cycle=\"60000\">\r\n");
    const CommandOutcome refused = Run({"render", invalid, "-o", out});
    EXPECT_EQ(refused.status, 1);
    // Render reports the same problems for this file that check reports.
    EXPECT_EQ(refused.err, Run({"check", invalid}).err);
    EXPECT_EQ(ReadBytes(out), "the old picture");

    // Because the parent folder is absent the file cannot be created, and the message carries the
    // system's error text.
    const std::string unreachable = (folder / "missing" / "out.svg").string();
    const CommandOutcome failed = Run({"render", Saved(WorkedExample(true)), "-o", unreachable});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "brivon-seq: " + unreachable + ": cannot create file: No such file or directory\n");

    const std::string folderInTheWay = (folder / "taken.svg").string();
    std::filesystem::create_directory(folderInTheWay);
    const CommandOutcome onAFolder = Run({"render", Saved(WorkedExample(true)), "-o", folderInTheWay});
    EXPECT_EQ(onAFolder.status, 1);
    // Only the prefix is checked, since the system's wording after it may vary; the folder itself
    // must survive.
    EXPECT_TRUE(onAFolder.err.starts_with("brivon-seq: " + folderInTheWay + ": ")) << onAFolder.err;
    EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
}

// Empty fields are kept: "a,,b" gives {"a", "", "b"}, "" gives {""}, and a trailing separator
// gives a trailing "". This lets every CSV row split into exactly 5 fields.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Rebuilds each case's sequence from the CSV table and compares it with the file as read, then
// checks that the text table lines its values up under its headings.
TEST_F(PictureCli, TableCsvHoldsTheWholeFile) {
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

        // The final newline is cut first so the split has no empty last line.
        const std::vector<std::string> lines = Split(outcome.out.substr(0, outcome.out.size() - 1), '\n');
        // The header, model, cycle, repeat and end rows must all be there.
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], "kind,output,time,ms,value");
        EXPECT_EQ(lines[1], "model,,,," + DeviceModelText(file.value.deviceIndex));
        EXPECT_EQ(lines[2], "cycle,," + file.value.cycle.text + "," + std::to_string(file.value.cycle.ms) + ",");
        EXPECT_EQ(lines[3], std::string("repeat,,,,") + (file.value.repeat ? "on" : "off"));
        EXPECT_EQ(lines.back(), "end,,,,");
        // Each output's start row, then its changes with the state each switches to.
        std::vector<bool> starts;
        std::vector<std::vector<TimeValue>> changes;
        // Only the rows between the repeat row and the end row describe outputs.
        for (std::size_t i = 4; i + 1 < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            const std::vector<std::string> fields = Split(lines[i], ',');
            ASSERT_EQ(fields.size(), 5u);
            const std::size_t output = std::stoul(fields[1]);
            if (fields[0] == "start") {
                ASSERT_EQ(output, starts.size()) << "outputs in order";
                EXPECT_EQ(fields[2] + "," + fields[3], "00:00:00,0");
                starts.push_back(fields[4] == "ON");
                changes.emplace_back();
                continue;
            }
            ASSERT_EQ(fields[0], "change");
            // A change belongs to the last started output, so outputs cannot interleave.
            ASSERT_EQ(output + 1, starts.size());
            // The ms column is parsed, and the time column must match TimeValue's own text for
            // that count.
            const TimeValue time(static_cast<std::uint32_t>(std::stoul(fields[3])));
            EXPECT_EQ(fields[2], time.text);
            changes[output].push_back(time);
            // After the nth change the value is ON when n is odd and the start was OFF, or n is
            // even and the start was ON.
            EXPECT_EQ(fields[4], (changes[output].size() % 2 == 1) != starts[output] ? "ON" : "OFF");
        }
        ASSERT_EQ(starts.size(), file.value.outputs.size());
        for (std::size_t output = 0; output < changes.size(); ++output) {
            EXPECT_EQ(starts[output], file.value.outputs[output].InitialState()) << "output " << output;
            EXPECT_EQ(changes[output], file.value.outputs[output].Changes()) << "output " << output;
        }

        // The text table has the same rows, each column starting where its heading does.
        const CommandOutcome text = Run({"table", "--format", "text", path});
        ASSERT_EQ(text.status, 0);
        const std::vector<std::string> textLines = Split(text.out.substr(0, text.out.size() - 1), '\n');
        ASSERT_EQ(textLines.size(), lines.size());
        const std::string& heading = textLines.front();
        // Column starts come from the heading words, and the first column starts at 0.
        const std::size_t columns[] = {0, heading.find("output"), heading.find("time"), heading.find("ms"),
                                       heading.find("value")};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Split(lines[i], ',');
            for (std::size_t column = 0; column < 5; ++column) {
                // Empty CSV fields have nothing to find in the text table, which pads them with
                // spaces.
                if (fields[column].empty()) continue;
                EXPECT_EQ(textLines[i].compare(columns[column], fields[column].size(), fields[column]), 0)
                    << textLines[i];
            }
        }
    }
}

// Each command must print the same from /dev/stdin fed by a pipe as from the saved file.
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
        // Every word is shell-quoted, so paths with spaces or quotes survive sh -c.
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
