#include <gtest/gtest.h>

#include <string>

#include "MessageText.h"

namespace brivon {
namespace {

// What a terminal or a message box would otherwise act on, or show as a
// message of its own, comes out as visible escapes; other text is kept.
TEST(MessageText, EscapesWhatCouldActOnTheTerminalOrForgeALine) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"notes.bvq", "notes.bvq"},
        {"x\x1b[2J\nline2", "x\\x1B[2J\\nline2"},
        {"tab\there\rcr", "tab\\there\\rcr"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"\xc2\x9b"
         "31m",
         "\\u009B31m"},                                     // C1 control sequence introducer
        {"evil\xe2\x80\xaegpj.bvq", "evil\\u202Egpj.bvq"},  // right-to-left override
        {"\xd8\x9c"
         "abc",
         "\\u061Cabc"},                                            // Arabic letter mark
        {"one\xe2\x80\xa8two", "one\\u2028two"},                   // line separator
        {"one\xe2\x80\xa9two", "one\\u2029two"},                   // paragraph separator
        {"\xe2\x80\xa7\xe2\x80\xaf", "\xe2\x80\xa7\xe2\x80\xaf"},  // their neighbours are plain text
        {"caf\xc3\xa9 \xef\xbc\x95\xef\xbc\x96 \xf0\x9f\x8e\xb5",
         "caf\xc3\xa9 \xef\xbc\x95\xef\xbc\x96 \xf0\x9f\x8e\xb5"},
        {"latin1 caf\xe9", "latin1 caf\\xE9"},  // not UTF-8
        {"\xef\xbc", "\\xEF\\xBC"},             // a character cut short
        {"\xc0\xaf", "\\xC0\\xAF"},             // an overlong slash
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},    // a surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapedForMessage(c.text), c.shown);
    }
}

// A long text is cut after whole characters, never inside one.
TEST(MessageText, CutsLongTextAtWholeCharacters) {
    const std::string ellipsis = "\xe2\x80\xa6";
    EXPECT_EQ(EscapedForMessage(std::string(50'000'000, 'x'), 8), "xxxxxxxx" + ellipsis);
    EXPECT_EQ(EscapedForMessage("12345678", 8), "12345678");
    const std::string fullWidthDigits = "\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93";  // １２３
    EXPECT_EQ(EscapedForMessage(fullWidthDigits, 2), "\xef\xbc\x91\xef\xbc\x92" + ellipsis);
    EXPECT_EQ(EscapedForMessage("a\nbcd", 2), "a\\n" + ellipsis);
}

TEST(MessageText, CharacterLengthCountsWholeUtf8Characters) {
    EXPECT_EQ(CharacterLength(""), 0u);
    EXPECT_EQ(CharacterLength("ab"), 1u);
    EXPECT_EQ(CharacterLength("\xef\xbc\x95x"), 3u);
    EXPECT_EQ(CharacterLength("\xf0\x9f\x8e\xb5"), 4u);
    EXPECT_EQ(CharacterLength("\xef\xbc"), 1u);
    EXPECT_EQ(CharacterLength("\xff"), 1u);
}

}  // namespace
}  // namespace brivon
