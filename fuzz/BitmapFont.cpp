// Fuzzes the bitmap-font descriptor reader: any text gives a font, nothing,
// or a vl::Error, and an accepted font names only letters and pages in range.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/presentation/fonts/glyphset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<vl::glyphset::Font> font;
    try {
        font = vl::glyphset::parse(std::string(fuzzsupport::bytesOf(data, size)));
    } catch (const vl::Error&) {
        return 0;
    }
    if (!font) return 0;
    for (const auto& [letter, glyph] : font->chars) {
        if (letter < 0 || letter > 0x10FFFF || glyph.letter != letter) std::abort();
        glyph.number("xadvance");
    }
    for (const auto& [letter, sprite] : font->sprites) {
        if (sprite.page >= font->spritesheets.size() || sprite.frame < 1 ||
            static_cast<size_t>(sprite.frame) > font->spritesheets[sprite.page].frames.size()) {
            std::abort();
        }
    }
    for (const auto& [first, seconds] : font->kernings) {
        if (first < 0 || first > 0x10FFFF) std::abort();
        for (const auto& [second, amount] : seconds) {
            if (second < 0 || second > 0x10FFFF) std::abort();
        }
    }
    font->infoNumber("base", 1);
    return 0;
}
