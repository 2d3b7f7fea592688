// TextMetrics: walks the text's lines as the wrapped renderer does and sizes
// them with TTF_SizeUTF8 and TTF_MeasureUTF8.
#include "platform/display/TextMetrics.h"

#include <algorithm>
#include <cstddef>

#include <SDL_ttf.h>

namespace platform {
namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kSwappedByteOrderMark = 0xFFFE;

// The code point at `cursor`, moving past it; a broken sequence counts as one byte.
char32_t nextCodePoint(const char*& cursor, std::size_t& remaining) {
    const auto lead = static_cast<unsigned char>(*cursor);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (length > remaining) length = 1;
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) codePoint = (codePoint << 6) | (static_cast<unsigned char>(cursor[i]) & 0x3F);
    cursor += length;
    remaining -= length;
    return codePoint;
}

bool breaksLine(char32_t c) { return c == '\n' || c == '\r'; }
bool isWrapPoint(char32_t c) { return c == ' ' || c == '\t' || breaksLine(c); }

struct LineWalk {
    int lines = 0;
    int widestUnwrapped = 0;  // the widest line without its newline, when lines end only at newlines
};

LineWalk walkLines(TTF_Font* font, const std::string& text, int wrapPixels, std::string& lineScratch) {
    LineWalk walk;
    const char* cursor = text.c_str();
    std::size_t remaining = text.size();
    while (remaining > 0) {
        const char* lineStart = cursor;
        const char* lineEnd = nullptr;
        ++walk.lines;
        int fitting = 0;  // how many code points fit in the wrap width (0: no limit)
        if (wrapPixels > 0) {
            int extent = 0;
            TTF_MeasureUTF8(font, cursor, wrapPixels, &extent, &fitting);
            fitting = std::max(fitting, 1);
        }
        int taken = 0;
        const char* afterBreak = nullptr;
        std::size_t remainingAfterBreak = 0;
        while (remaining > 0) {
            const char32_t c = nextCodePoint(cursor, remaining);
            if (c == kByteOrderMark || c == kSwappedByteOrderMark) continue;
            ++taken;
            if (wrapPixels > 0 ? isWrapPoint(c) : c == '\n') {
                afterBreak = cursor;
                remainingAfterBreak = remaining;
                if (breaksLine(c)) {
                    lineEnd = cursor - 1;
                    break;
                }
            }
            if (taken == fitting) break;
        }
        // A cut line ends at its last wrap point, else in the middle of its word.
        if (afterBreak != nullptr && remaining > 0) {
            cursor = afterBreak;
            remaining = remainingAfterBreak;
        }
        if (wrapPixels == 0) {
            lineScratch.assign(lineStart, lineEnd != nullptr ? lineEnd : cursor);
            int width = 0, height = 0;
            if (TTF_SizeUTF8(font, lineScratch.c_str(), &width, &height) == 0) {
                walk.widestUnwrapped = std::max(walk.widestUnwrapped, width);
            }
        }
    }
    walk.lines = std::max(walk.lines, 1);
    return walk;
}

}  // namespace

std::optional<TextPixels> measureText(TTF_Font* font, const std::string& text, int wrapPixels, bool leftAligned,
                                      std::string& lineScratch) {
    if (font == nullptr) return std::nullopt;
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &width, &height) < 0 || width == 0) return std::nullopt;
    // One line without a wrap width is what TTF_SizeUTF8 measured.
    const bool oneLine = wrapPixels == 0 && text.find('\n') == std::string::npos;
    const LineWalk walk = oneLine ? LineWalk{1, width} : walkLines(font, text, wrapPixels, lineScratch);
    if (wrapPixels == 0) {
        if (walk.lines > 1) width = walk.widestUnwrapped;
    } else {
        width = walk.lines == 1 && leftAligned ? std::min(wrapPixels, width) : wrapPixels;
    }
    if (width == 0) return std::nullopt;
    const int lineSkip = TTF_FontLineSkip(font);
    return TextPixels{width, std::max(height, lineSkip) + lineSkip * (walk.lines - 1)};
}

}  // namespace platform
