// pv_fontgen SOURCE_ASSETS BUILD_ASSETS: installs the game's fonts and
// renders its bitmap fonts, as SOURCE_ASSETS/Fonts/fonts.json lists them.
// A font is copied from its system file to BUILD_ASSETS/<name><extension>,
// so styles name it by its name alone; a font given a width is drawn that
// much narrower (BUILD_ASSETS/<name>.metrics.json). A bitmap font is rendered white
// (texts tint it) into BUILD_ASSETS/<folder>/<name>.fnt, a text descriptor
// in the usual bitmap-font layout, with its page image <name>.png beside it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Installs the listed fonts first and renders bitmap fonts afterwards, so the copying and the
// width files need no font library. For each bitmap font the characters pass through codePoints,
// renderGlyph and pack, and writeBitmapFont then draws them on one page and describes it in text.
// Helpers report failure by returning false and filling a shared error string, which main prints
// through fail. The first reported failure ends the run with status 1, and files written before it
// stay.
int fail(const std::string& message) {
    std::fprintf(stderr, "ERROR : pv_fontgen : %s\n", message.c_str());
    return 1;
}

// The surface is a plain owning pointer: copies of a Glyph share it, and writeBitmapFont frees it
// once at the end. A glyph without a surface still carries its code and advance, as a space needs.
struct Glyph {
    Uint32 code = 0;
    SDL_Surface* surface = nullptr;  // trimmed, white on transparent; null for an empty glyph
    // The offsets are what trimming cut from the left and top of the rendered image, so that text
    // drawn from the page keeps its spacing.
    int xoffset = 0, yoffset = 0, advance = 0;
    int x = 0, y = 0;
};

// Decodes UTF-8 into a sorted list without repeats. The text must be well formed, as strings from
// the JSON parser are.
std::vector<Uint32> codePoints(const std::string& text) {
    std::vector<Uint32> codes;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask strips the length bits from the lead byte, and each following byte adds six
        // bits. For the bytes C3 A9 the length is 2, C3 & 1F gives 3, and 3 * 64 + 29 hex gives
        // 233.
        Uint32 code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
        codes.push_back(code);
        i += length;
    }
    // unique drops only neighbouring repeats, so the sort has to come first. It also fixes the
    // order of glyphs on the page, however the list is written.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// The glyph rendered and cut to the box of its visible pixels.
Glyph renderGlyph(TTF_Font* font, Uint32 code) {
    Glyph glyph;
    glyph.code = code;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Only the advance is used; the visible box is measured from the pixels below. It is read
    // before rendering, so a glyph that yields no image still moves the text on.
    TTF_GlyphMetrics32(font, code, &minX, &maxX, &minY, &maxY, &glyph.advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return glyph;
    // The fixed format lets the scan read a pixel as one 32-bit value with alpha in its top byte.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) return glyph;
    // The box starts inside out, so without a visible pixel right stays below left and the glyph
    // keeps its null surface.
    int left = argb->w, right = -1, top = argb->h, bottom = -1;
    for (int y = 0; y < argb->h; ++y) {
        // The pitch counts bytes and may include padding, so the row is found through a byte
        // pointer before the cast to pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            // Alpha of 8 or less counts as empty, so a nearly invisible fringe does not widen the
            // box. Such pixels inside the box are still copied.
            if ((row[x] >> 24) > 8) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    if (right >= left && bottom >= top) {
        SDL_Rect cut{left, top, right - left + 1, bottom - top + 1};
        glyph.surface = SDL_CreateRGBSurfaceWithFormat(0, cut.w, cut.h, 32, SDL_PIXELFORMAT_ARGB8888);
        // Without blending the pixels are copied as they are. Blending onto the new surface, which
        // starts as transparent black, would turn half-covered white edges grey.
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(argb, &cut, glyph.surface, nullptr);
        glyph.xoffset = left;
        glyph.yoffset = top;
    }
    SDL_FreeSurface(argb);
    return glyph;
}

// Shelf packing with one pixel between glyphs; answers the page height (a power of two).
int pack(std::vector<Glyph>& glyphs, int pageWidth) {
    // Glyphs fill a shelf from left to right, and the tallest sets where the next shelf starts. On
    // a page 64 wide, glyphs 30, 30 and 20 wide and 10 high land at x 1, x 32 and, on a new shelf,
    // x 1 with y 12. The page must be at least two pixels wider than its widest glyph.
    int x = 1, y = 1, shelf = 0;
    for (auto& glyph : glyphs) {
        if (glyph.surface == nullptr) continue;
        if (x + glyph.surface->w + 1 > pageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        glyph.x = x;
        glyph.y = y;
        x += glyph.surface->w + 1;
        shelf = std::max(shelf, glyph.surface->h);
    }
    // Doubling from 16 finds the first power of two that holds the last shelf and its margin: y 12
    // with a shelf of 10 needs 23 and gives 32.
    int height = 16;
    while (height < y + shelf + 1) height *= 2;
    return height;
}

bool writeBitmapFont(const json& entry, const json& fonts, const fs::path& buildAssets, std::string& error) {
    const std::string name = entry.value("name", std::string());
    // The entry names its font by its key in the fonts list, and that key leads to the system
    // file. An unlisted key gives an empty path, which is refused below.
    const std::string source = fonts.value(entry.value("font", std::string()), std::string());
    const int size = entry.value("size", 32);
    const int pageWidth = entry.value("pageWidth", 256);
    if (!platform::isSafeFileName(name) || source.empty()) {
        error = "a bitmap font needs a plain name and a listed font";
        return false;
    }
    TTF_Font* font = TTF_OpenFont(source.c_str(), size);
    if (font == nullptr) {
        error = "cannot open " + source + " (is its package installed? run scripts/setup)";
        return false;
    }
    std::vector<Glyph> glyphs;
    for (Uint32 code : codePoints(entry.value("characters", std::string(" ")))) {
        // Characters the font lacks are left out of the page and the descriptor without an error.
        if (TTF_GlyphIsProvided32(font, code)) glyphs.push_back(renderGlyph(font, code));
    }
    const int pageHeight = pack(glyphs, pageWidth);
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, pageWidth, pageHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // The empty page is transparent but white, so smoothing at a glyph's edge mixes in white and
    // not a dark fringe.
    SDL_FillRect(page, nullptr, 0x00FFFFFF);
    std::ostringstream chars;
    for (auto& glyph : glyphs) {
        int width = 0, height = 0;
        if (glyph.surface != nullptr) {
            SDL_Rect at{glyph.x, glyph.y, glyph.surface->w, glyph.surface->h};
            SDL_SetSurfaceBlendMode(glyph.surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(glyph.surface, nullptr, page, &at);
            width = glyph.surface->w, height = glyph.surface->h;
        }
        // Empty glyphs get a line too, with zero size, so their advance reaches the game and the
        // count written below matches.
        chars << "char id=" << glyph.code << " x=" << glyph.x << " y=" << glyph.y << " width=" << width
              << " height=" << height << " xoffset=" << glyph.xoffset << " yoffset=" << glyph.yoffset
              << " xadvance=" << glyph.advance << " page=0 chnl=15\n";
    }
    std::ostringstream kernings;
    int kerningCount = 0;
    for (const auto& first : glyphs) {
        for (const auto& second : glyphs) {
            // Each ordered pair is asked for, since "AV" and "VA" may differ; 95 characters make
            // 9025 lookups. Only nonzero amounts are kept, and they are gathered first because
            // their count precedes them in the file.
            const int amount = TTF_GetFontKerningSizeGlyphs32(font, first.code, second.code);
            if (amount != 0) {
                kernings << "kerning first=" << first.code << " second=" << second.code << " amount=" << amount << "\n";
                ++kerningCount;
            }
        }
    }
    std::ostringstream text;
    text << "info face=\"" << name << "\" size=" << size
         << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=0\n"
         << "common lineHeight=" << TTF_FontLineSkip(font) << " base=" << TTF_FontAscent(font)
         << " scaleW=" << pageWidth << " scaleH=" << pageHeight << " pages=1 packed=0\n"
         << "page id=0 file=\"" << name << ".png\"\n"
         << "chars count=" << glyphs.size() << "\n"
         << chars.str() << "kernings count=" << kerningCount << "\n"
         << kernings.str();
    // The descriptor is complete and the page holds its own pixels, so the surfaces and the font
    // can go. Freeing a null surface does nothing.
    for (auto& glyph : glyphs) SDL_FreeSurface(glyph.surface);
    TTF_CloseFont(font);

    const fs::path folder = buildAssets / entry.value("folder", std::string("Fonts"));
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const fs::path pngPath = folder / (name + ".png");
    // The page is saved under a temporary name and then renamed, so a failed save leaves an
    // earlier page as it was.
    const fs::path staged = folder / (name + ".png.new");
    bool ok = IMG_SavePNG(page, staged.c_str()) == 0;
    SDL_FreeSurface(page);
    if (ok) fs::rename(staged, pngPath, ignored);
    // Despite its name, ignored now holds the result of the rename, which does count. The
    // descriptor is written last, so it is not replaced unless its page is in place.
    ok = ok && !ignored && platform::writeFileAtomically(folder / (name + ".fnt"), text.str(), &error);
    if (!ok && error.empty()) error = "cannot write " + pngPath.string();
    return ok;
}

bool copyFont(const std::string& name, const std::string& source, const fs::path& buildAssets, std::string& error) {
    if (!platform::isSafeFileName(name)) {
        error = "font names must be plain names, not '" + name + "'";
        return false;
    }
    platform::ReadResult read = platform::readWholeFile(source);
    if (!read.ok()) {
        error = "cannot read " + source + " (is its package installed? run scripts/setup)";
        return false;
    }
    // The copy takes its extension from the source: the name title with a source ending in .ttf
    // becomes title.ttf.
    return platform::writeFileAtomically(buildAssets / (name + fs::path(source).extension().string()), read.contents,
                                         &error);
}

// The width the game draws a font at, beside its copy: <name>.metrics.json.
bool writeFontWidth(const std::string& name, double width, const fs::path& buildAssets, std::string& error) {
    // Both limits are themselves allowed.
    if (width < 0.5 || width > 1.5) {
        error = "the width of " + name + " must lie between 0.5 and 1.5";
        return false;
    }
    return platform::writeFileAtomically(buildAssets / (name + ".metrics.json"), json{{"width", width}}.dump() + "\n",
                                         &error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: pv_fontgen SOURCE_ASSETS BUILD_ASSETS");
    const fs::path listPath = fs::path(argv[1]) / "Fonts" / "fonts.json";
    const fs::path buildAssets = argv[2];
    platform::ReadResult read = platform::readWholeFile(listPath);
    if (!read.ok()) return fail("cannot read " + listPath.string());
    // With exceptions off, a syntax error gives a discarded value, which is no object, so the next
    // test catches both bad JSON and a wrong top level.
    json list = json::parse(read.contents, nullptr, false);
    if (!list.is_object()) return fail(listPath.string() + " is not valid JSON");
    const json fonts = list.value("fonts", json::object());
    std::string error;
    for (const auto& [name, source] : fonts.items()) {
        if (!source.is_string() || !copyFont(name, source.get<std::string>(), buildAssets, error)) return fail(error);
    }
    const json widths = list.value("widths", json::object());
    for (const auto& [name, source] : fonts.items()) {
        std::error_code ignored;  // a width taken out of the list goes from the build too
        if (!widths.contains(name)) fs::remove(buildAssets / (name + ".metrics.json"), ignored);
    }
    for (const auto& [name, width] : widths.items()) {
        // A width without a listed font is refused, as its metrics file would have no font copy
        // beside it.
        if (!fonts.contains(name) || !width.is_number()) return fail("a width needs a listed font and a number: " + name);
        if (!writeFontWidth(name, width.get<double>(), buildAssets, error)) return fail(error);
    }
    if (TTF_Init() != 0) return fail(std::string("SDL_ttf: ") + TTF_GetError());
    int status = 0;
    for (const auto& entry : list.value("bitmapFonts", json::array())) {
        if (!writeBitmapFont(entry, fonts, buildAssets, error)) {
            // Leaving the loop instead of returning lets TTF_Quit run after a failure too.
            status = fail(error);
            break;
        }
    }
    TTF_Quit();
    return status;
}
