// TextMetrics: the size in pixels of the picture SDL2_ttf draws of a text, on
// one line or wrapped at a width, found from the font's metrics (glyph
// advances, heights, line skip) without drawing it. Lines break where the
// wrapped renderer breaks them: at newlines, and with a wrap width at the last
// space, tab or return that fits (a word longer than the width is cut).
#pragma once

#include <optional>
#include <string>

struct _TTF_Font;

namespace platform {

struct TextPixels {
    int width = 0;
    int height = 0;
};

// The size of what TTF_RenderUTF8_Blended_Wrapped makes of `text` at
// `wrapPixels` (0: lines end only at newlines); nullopt where it makes nothing
// (an empty text, one of newlines only). `leftAligned`: a single uncut line of
// a left-aligned wrapped text is as wide as its glyphs, any other as the wrap.
// `lineScratch` holds one line at a time, so a caller that keeps it measures
// without allocating.
std::optional<TextPixels> measureText(_TTF_Font* font, const std::string& text, int wrapPixels, bool leftAligned,
                                      std::string& lineScratch);

}  // namespace platform
