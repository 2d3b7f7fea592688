// VLUtf8: the UTF-8 character iterator.
#include "vlplinthlibrary/presentation/VLUtf8.h"

namespace vl::utf8 {

namespace {
// Splits UTF-8 text into characters, decodes single ones and masks a text with stars. codePoint()
// is strict and refuses malformed input, while characters() drops nothing: its pieces joined
// together give the text back. The pieces are views, so the text must outlive them.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
}  // namespace

// Zero marks a byte that cannot start a character: continuation bytes, 0xC0 and 0xC1, and those
// above 0xF4.
int announcedLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

std::optional<std::uint32_t> codePoint(std::string_view character) {
    if (character.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(character[0]);
    const int length = announcedLength(lead);
    if (length == 0 || static_cast<size_t>(length) != character.size()) return std::nullopt;
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // Strips the length bits from the lead byte; the loop then adds six bits per continuation
    // byte. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
    std::uint32_t code = lead & kLeadMask[length];
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(character[i]);
        if (!isContinuation(byte)) return std::nullopt;
        code = (code << 6) | (byte & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, such as E0 80 80, which decodes to 0 though three bytes must reach
    // 0x800, as well as surrogates and values past the Unicode range.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return code;
}

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i + 1;
        if (announcedLength(static_cast<unsigned char>(text[i])) > 1) {
            while (end < text.size() && end - i < 4 && isContinuation(static_cast<unsigned char>(text[end]))) ++end;
        }
        pieces.push_back(text.substr(i, end - i));
        i = end;
    }
    return pieces;
}

std::string stars(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Counts lead bytes and skips continuation bytes, so a two-byte letter followed by a digit
        // gives two stars, not three.
        if (byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4)) out += '*';
    }
    return out;
}

}  // namespace vl::utf8
