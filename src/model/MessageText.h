#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace brivon {

inline constexpr std::size_t kWholeText = std::numeric_limits<std::size_t>::max();
// Where a file name or path in a message is cut: later than a word, since
// the end of a path is what tells files apart.
inline constexpr std::size_t kLongestShownPath = 256;

// Text from outside (a file name, a word of a command line) as a message may
// show it, on a terminal or in a message box: control characters, bytes that
// are not UTF-8, the line and paragraph separators and the characters that
// turn the writing direction are escaped (\n, \t, \x1B, \xFF, \u2028,
// \u202E) and a backslash is doubled, so that the text can neither act on
// the terminal nor pass for a message of its own. Beyond mostCharacters
// characters the rest is replaced by an ellipsis. A UTF-8 character is never
// split.
std::string EscapedForMessage(std::string_view text, std::size_t mostCharacters = kWholeText);

// The length in bytes of the UTF-8 character text begins with; 1 for a byte
// that begins none, 0 for empty text.
std::size_t CharacterLength(std::string_view text);

}  // namespace brivon
