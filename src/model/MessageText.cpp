#include "MessageText.h"

#include <cstdint>

namespace brivon {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// The code point of the character text begins with, for a valid UTF-8
// sequence of length bytes: no overlong forms, surrogates or values beyond
// U+10FFFF.
bool DecodeCharacter(std::string_view text, std::size_t& length, std::uint32_t& codePoint) {
    const auto byte = [&text](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        length = 1;
        codePoint = lead;
        return true;
    }
    std::uint32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07u, smallest = 0x10000;
    } else {
        return false;
    }
    if (text.size() < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return false;
        codePoint = codePoint << 6 | (byte(i) & 0x3Fu);
    }
    return codePoint >= smallest && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// C0 and C1 controls, DEL, the line and paragraph separators that break a
// line as a line feed does, and the marks, embeddings, overrides and
// isolates that reorder the text shown after them.
bool MustEscape(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x061C || codePoint == 0x200E ||
           codePoint == 0x200F || (codePoint >= 0x2028 && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

std::string Hex(std::uint32_t value, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return text;
}

std::string Escape(std::uint32_t codePoint) {
    switch (codePoint) {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: return codePoint < 0x80 ? "\\x" + Hex(codePoint, 2) : "\\u" + Hex(codePoint, 4);
    }
}

}  // namespace

std::size_t CharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    return DecodeCharacter(text, length, codePoint) ? length : 1;
}

std::string EscapedForMessage(std::string_view text, std::size_t mostCharacters) {
    std::string shown;
    for (std::size_t characters = 0; !text.empty(); ++characters) {
        if (characters == mostCharacters) return shown + std::string(kEllipsis);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (!DecodeCharacter(text, length, codePoint)) {
            shown += "\\x" + Hex(static_cast<std::uint8_t>(text.front()), 2);
            length = 1;
        } else if (codePoint == '\\') {
            shown += "\\\\";
        } else if (MustEscape(codePoint)) {
            shown += Escape(codePoint);
        } else {
            shown += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return shown;
}

}  // namespace brivon
