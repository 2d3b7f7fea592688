// VLString: splitting, prefix and suffix tests, and shortening by the ends.
#include "vlplinthlibrary/core/VLString.h"

#include <cctype>

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {

// One item of a separator pattern: a byte, any byte ("."), or a class
// ("%a", "%d", "%s", ...; upper case for the complement), optionally
// repeated ("+", one or more, greedy).
struct PatternItem {
    char kind = 'b';  // 'b' one byte, '.' any byte, '%' a class
    char value = 0;   // the byte, or the class letter
    bool repeated = false;
};

// The lower-case form of the letter picks the class and an upper-case letter inverts the answer:
// for "%D" and the byte '7', isdigit is true and the result is false. A letter that names no class
// matches only itself, case included, and returns before the inversion.
bool inClass(unsigned char byte, char letter) {
    bool member = false;
    // The <cctype> functions need a value in the unsigned char range; a plain char above 127 may
    // be negative.
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'a': member = std::isalpha(byte); break;
        case 'd': member = std::isdigit(byte); break;
        case 'l': member = std::islower(byte); break;
        case 'u': member = std::isupper(byte); break;
        case 's': member = std::isspace(byte); break;
        case 'w': member = std::isalnum(byte); break;
        case 'x': member = std::isxdigit(byte); break;
        case 'p': member = std::ispunct(byte); break;
        case 'c': member = std::iscntrl(byte); break;
        default: return byte == static_cast<unsigned char>(letter);
    }
    return std::isupper(static_cast<unsigned char>(letter)) ? !member : member;
}

bool matchesItem(const PatternItem& item, char byte) {
    if (item.kind == '.') return true;
    if (item.kind == '%') return inClass(static_cast<unsigned char>(byte), item.value);
    return byte == item.value;
}

// Turns the pattern into items in one pass. "%s+," gives two: a repeated class 's' and the single
// byte ','. A '%' as the last byte has nothing to escape and stands for itself, as does a '+' with
// no item before it, so "++" means one or more plus signs.
std::vector<PatternItem> parsePattern(std::string_view pattern) {
    std::vector<PatternItem> items;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        PatternItem item;
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char next = pattern[++i];
            // An escaped punctuation mark is itself ("%." is a full stop).
            item = std::isalpha(static_cast<unsigned char>(next)) ? PatternItem{'%', next} : PatternItem{'b', next};
        } else if (pattern[i] == '.') {
            item.kind = '.';
        } else {
            item.value = pattern[i];
        }
        // Tested after an escape has moved `i` to its second byte, so "%d+" and "x+" are handled
        // alike. The extra step keeps the '+' from becoming an item of its own.
        if (i + 1 < pattern.size() && pattern[i + 1] == '+') {
            item.repeated = true;
            ++i;
        }
        items.push_back(item);
    }
    return items;
}

// The length of the match of `items` at `start`, or npos.
std::size_t matchAt(const std::vector<PatternItem>& items, std::string_view text, std::size_t start) {
    // A repeated item takes every byte it can and gives none back, so ".+," can't match: ".+" runs
    // to the end of the text and leaves nothing for the comma. Each item consumes at least one
    // byte, so a match of a non-empty pattern is at least one byte long, which split relies on to
    // advance.
    std::size_t position = start;
    for (const PatternItem& item : items) {
        if (position >= text.size() || !matchesItem(item, text[position])) return std::string_view::npos;
        ++position;
        while (item.repeated && position < text.size() && matchesItem(item, text[position])) ++position;
    }
    return position - start;
}

}  // namespace

// Tries the pattern at each byte and cuts the text where it matches; `position` is the start of
// the piece not yet stored. With "," the text "a,b,,c" gives "a", "b", "" and "c".
std::vector<std::string> VLString::split(std::string_view text, std::string_view separator) {
    const std::vector<PatternItem> items = parsePattern(separator);
    if (items.empty()) throw Error("VLString : split - the separator must not be empty");
    std::vector<std::string> pieces;
    std::size_t position = 0;
    bool firstSearch = true;
    for (std::size_t start = position; start < text.size(); ++start) {
        const std::size_t length = matchAt(items, text, start);
        if (length == std::string_view::npos) continue;
        std::string_view piece = text.substr(position, start - position);
        // Only an empty piece before the first separator is dropped. For ",,a" the match at 0 adds
        // nothing, the match at 1 adds an empty piece, and the result is "" and "a".
        if (!(firstSearch && piece.empty())) pieces.emplace_back(piece);
        firstSearch = false;
        position = start + length;
        // The loop's increment brings `start` to `position`, the first byte after the separator. A
        // match is never empty, so the subtraction cannot go below zero.
        start = position - 1;
    }
    // When the text ends with a separator, `position` equals its size and no last piece is added.
    // An empty text gives no pieces at all.
    if (position < text.size()) pieces.emplace_back(text.substr(position));
    return pieces;
}

bool VLString::startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool VLString::endsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

// The odd byte goes to the left end: "abcdefg" cut to 5 keeps 3 and 2 bytes and gives "abcfg".
// Nothing marks the cut, and a target of 0 gives an empty text.
std::string VLString::extremes(std::string_view text, std::size_t targetLength) {
    if (text.size() <= targetLength) return std::string(text);
    std::size_t left = (targetLength + 1) / 2;
    std::size_t right = targetLength / 2;
    return std::string(text.substr(0, left)) + std::string(text.substr(text.size() - right));
}

}  // namespace vl
