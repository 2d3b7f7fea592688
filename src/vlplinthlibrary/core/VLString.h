// VLString: the library's text operations. Texts are byte strings: lengths,
// positions and cuts count bytes, so a multi-byte character can be cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class VLString {
public:
    VLString() = delete;

    // The pieces between matches of the pattern `separator`. Letters, digits,
    // blanks and commas match themselves; "." matches any byte, so a full
    // stop is written "%."; "%a", "%d", "%s", "%w", "%p" (upper case: the
    // complement) match a class of bytes, and "+" after an item repeats it.
    // A separator at the very start gives no leading empty piece, one at the
    // very end no trailing empty piece; empty pieces in between are kept. An
    // empty separator is refused with vl::Error.
    static std::vector<std::string> split(std::string_view text, std::string_view separator);
    static bool startsWith(std::string_view text, std::string_view prefix);
    static bool endsWith(std::string_view text, std::string_view suffix);
    // `text` when it is at most `targetLength` bytes long; otherwise its first
    // ceil(n / 2) bytes followed by its last floor(n / 2) bytes.
    static std::string extremes(std::string_view text, std::size_t targetLength);
};

}  // namespace vl
