// Tests of the text operations.
#include "vlplinthlibrary/core/VLString.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLError.h"

using vl::VLString;

// At most one empty piece goes at each end, and those in the middle stay. So ",,a" keeps one of
// its two leading empty pieces, and "," splits into two empty pieces that both go.
TEST(VLString, SplitDropsOnlyTheLeadingAndTrailingEmptyPieces) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    // Separators are Lua patterns: "%." is a literal full stop, "%s+" a run of white space and
    // "%d+" a run of digits. With "." both bytes of "ab" are separators, which leaves three empty
    // pieces, and dropping the outer two leaves one.
    const Case cases[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {",a", ",", {"a"}},
        {",,a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {",", ",", {}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"a::b", "::", {"a", "b"}},
        {"a.b", "%.", {"a", "b"}},
        {"vlplinthlibrary.old.VLStyle-v1", "%.", {"vlplinthlibrary", "old", "VLStyle-v1"}},
        {"a%b", "%%", {"a", "b"}},
        {"ab", ".", {""}},  // an unescaped full stop is any byte
        {"a  b c", "%s+", {"a", "b", "c"}},
        {"x1y22z", "%d+", {"x", "y", "z"}},
    };
    for (const auto& c : cases) EXPECT_EQ(VLString::split(c.text, c.separator), c.pieces) << '"' << c.text << '"';
    // An empty separator is refused with an error instead of returning the text whole.
    EXPECT_THROW(VLString::split("abc", ""), vl::Error);
}

TEST(VLString, PrefixAndSuffixTestsCompareBytesExactly) {
    struct Case {
        const char* text;
        const char* part;
        bool starts, ends;
    };
    // An empty part fits at both ends of any text, even an empty one. A part longer than the text
    // never fits, and upper and lower case differ.
    const Case cases[] = {
        {"asdf", "", true, true},     {"", "", true, true},          {"", "asdf", false, false},
        {"asdf", "asdf", true, true}, {"asdf", "f", false, true},     {"asdF", "F", false, true},
        {"asdF", "f", false, false},  {"asdf", "F", false, false},    {"asdf", "as", true, false},
        {"as", "asdf", false, false}, {"Asdf", "as", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VLString::startsWith(c.text, c.part), c.starts) << c.text << " / " << c.part;
        EXPECT_EQ(VLString::endsWith(c.text, c.part), c.ends) << c.text << " / " << c.part;
    }
}

TEST(VLString, ExtremesKeepsBothEndsWithTheExtraByteOnTheLeft) {
    const std::string longText = "abcdefghijklmnopqrstuvxwyz";
    struct Case {
        std::string text;
        std::size_t length;
        std::string expected;
    };
    // An odd length gives its extra byte to the left: 7 takes 4 from the start and 3 from the end.
    // The letters run v, x, w, y, z here, so those last three are "wyz". A text no longer than the
    // length comes back whole.
    const Case cases[] = {
        {"test_str", 30, "test_str"}, {"test_str", 8, "test_str"}, {longText, 4, "abyz"},
        {longText, 10, "abcdevxwyz"}, {longText, 1, "a"},          {longText, 5, "abcyz"},
        {longText, 7, "abcdwyz"},     {"", 7, ""},                 {longText, 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VLString::extremes(c.text, c.length), c.expected) << c.length;
}
