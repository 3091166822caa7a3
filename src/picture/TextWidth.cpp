/*
 * Estimates text widths from fixed per-character advance tables and cuts text to a width, ending
 * it with an ellipsis. TextWidth and TextCutToWidth both step through the text one character at a
 * time, using CharacterLength for its byte length. They price each character with CharacterWidth,
 * which picks the normal or the bold table.
 */
#include "TextWidth.h"

#include <array>
#include <cstdint>

#include "MessageText.h"

namespace brivon {

namespace {

// Advances of the printable ASCII characters, space to tilde, in the
// font's units of 1/2048 of its size.
constexpr int kUnitsPerEm = 2048;
// The index is the character's code minus that of the space.
constexpr std::array<std::uint16_t, 95> kNormalAdvances = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,  1303, 1303, 1303,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294,
    1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403,
    1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186,
    569,  1995, 1298, 1253, 1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716,
};
constexpr std::array<std::uint16_t, 95> kBoldAdvances = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,  1425, 1425, 1425,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188, 2048, 1585, 1561, 1503, 1700, 1399,
    1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741, 1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579,
    1483, 1485, 936,  748,  936,  1716, 1024, 1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362,
    702,  2134, 1458, 1407, 1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716,
};

constexpr std::string_view kEllipsis = "\u2026";

// The character must not be empty. A single printable ASCII byte takes its table advance, and
// anything else takes one em. Units are rounded up to whole pixels: an advance of 1000 units at
// size 12 is 12000 / 2048 ≈ 5.86, which becomes 6.
int CharacterWidth(std::string_view character, int fontSize, FontWeight weight) {
    const auto& advances = weight == FontWeight::Bold ? kBoldAdvances : kNormalAdvances;
    const unsigned char first = static_cast<unsigned char>(character.front());
    const int units = character.size() == 1 && first >= ' ' && first <= '~' ? advances[first - ' '] : kUnitsPerEm;
    return (units * fontSize + kUnitsPerEm - 1) / kUnitsPerEm;
}

}  // namespace

int TextWidth(std::string_view text, int fontSize, FontWeight weight) {
    int width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text.substr(at));
        width += CharacterWidth(text.substr(at, length), fontSize, weight);
        at += length;
    }
    return width;
}

std::string TextCutToWidth(std::string_view text, int width, int fontSize, FontWeight weight) {
    if (TextWidth(text, fontSize, weight) <= width) return std::string(text);
    // The ellipsis is always appended after a cut, so its width is reserved before any character
    // is kept.
    int used = TextWidth(kEllipsis, fontSize, weight);
    if (used > width) return "";
    std::size_t kept = 0;
    while (kept < text.size()) {
        const std::size_t length = CharacterLength(text.substr(kept));
        const int next = CharacterWidth(text.substr(kept, length), fontSize, weight);
        // Characters are kept only while the whole of the next one still fits, so a multi-byte
        // character is never split.
        if (used + next > width) break;
        used += next;
        kept += length;
    }
    // No blank or comma before the ellipsis: "cycle 00:01:00, …" reads as
    // a list that goes on.
    while (kept > 0 && (text[kept - 1] == ' ' || text[kept - 1] == ',')) --kept;
    return std::string(text.substr(0, kept)) + std::string(kEllipsis);
}

}  // namespace brivon
