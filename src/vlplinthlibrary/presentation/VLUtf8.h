// VLUtf8: the UTF-8 character iterator the texts use: the characters of a
// text in order, each as its bytes; the byte count a first byte announces;
// the code point of a complete character. Bytes that begin no character
// come out one at a time, so callers can skip them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::utf8 {

// 1 to 4 for a lead byte; 0 for a continuation byte or one that no UTF-8 text holds.
int announcedLength(unsigned char lead);
// The code point of a complete, well-formed character; nothing otherwise.
std::optional<std::uint32_t> codePoint(std::string_view character);
// The text cut into characters (a broken sequence ends where its next lead byte begins).
std::vector<std::string_view> characters(std::string_view text);
// One "*" per character: a lead byte 0-127 or 194-244 with its continuation bytes.
std::string stars(std::string_view text);

}  // namespace vl::utf8
