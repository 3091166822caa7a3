#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Sequence.h"
#include "SequencePicture.h"

namespace brivon {

// The paper a sheet is printed on, and its size in points (1/72 inch).
enum class Paper { A4, Letter };
struct PaperSize {
    double width = 0;
    double height = 0;
};
PaperSize SizeOfPaper(Paper paper);
// "a4" or "letter", in any letter case.
std::optional<Paper> PaperNamed(std::string_view name);

enum class SheetFont { Sans, SansBold, Mono };

// One line of text on a page: x where it starts, baseline its base line,
// in points from the page's top left corner.
struct SheetLine {
    std::string text;
    double x = 0;
    double baseline = 0;
    SheetFont font = SheetFont::Sans;
    int size = 10;  // points
};

struct SheetPage {
    std::vector<SheetLine> lines;
};

// A printed sheet for the person at the device: on the first page the
// file's name, the model, cycle and repeat setting, the picture, the
// program in hex with its length against the device memory (or why it
// cannot be sent), and the table of every output's start and changes,
// which goes on over further pages, at most kMostSheetPages in all. Changes
// beyond those are left out, and a line below the table says how many.
struct SequenceSheet {
    std::string title;
    PaperSize paper;
    SequencePicture picture;
    double pictureX = 0;  // its top left corner on the first page, points
    double pictureY = 0;
    std::vector<SheetPage> pages;
    std::size_t changesLeftOut = 0;
};

inline constexpr std::size_t kMostSheetPages = 20;

// name: how the sheet names the file, as shown to a user.
SequenceSheet LayoutSheet(const Sequence& sequence, std::string_view name, Paper paper);

}  // namespace brivon
