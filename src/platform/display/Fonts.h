// Fonts: opens TrueType fonts once per file and pixel size, reading each file
// once (a new size opens from memory, never from disk). A font file that
// does not exist falls back to DejaVu Sans, with one warning per name. A font
// may come with a width beside its file (<file stem>.metrics.json, {"width":
// 0.86}): its texts are drawn that much narrower than the file's glyphs, so a
// font stands in for a narrower one with the same heights.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/TextMetrics.h"

struct _TTF_Font;
struct SDL_Surface;

namespace platform {

class Fonts {
public:
    static constexpr const char* kSystemFont = "native.systemFont";
    static constexpr const char* kSystemFontBold = "native.systemFontBold";
    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kFallbackBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    explicit Fonts(std::filesystem::path resourceDir);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font `name` at `pixelSize`; null only when not even the fallback opens.
    _TTF_Font* font(const std::string& name, int pixelSize);
    // Width in content units of `text` in `font` at `size` content units, on one line.
    double measureWidth(const std::string& font, double size, const std::string& text);
    // How much narrower than its glyphs the font `name` is drawn (1: as they are).
    double widthScale(const std::string& name);
    // The pixel size of `text` drawn in `font` (see measureText); allocates
    // nothing once its longest line has been measured.
    std::optional<TextPixels> measure(_TTF_Font* font, const std::string& text, int wrapPixels, bool leftAligned) {
        return measureText(font, text, wrapPixels, leftAligned, lineScratch_);
    }
    // Draws `text` white on transparent, wrapped at `wrapPixels` (0: at
    // newlines only), aligned as TTF_SetFontWrappedAlign's `align`; null
    // where there is nothing to draw. The caller frees the surface.
    SDL_Surface* rasterise(_TTF_Font* font, const std::string& text, int wrapPixels, int align);
    // How many texts have been drawn into pixels so far.
    long rasterisations() const { return rasterisations_; }
    // How many fonts are open (each file at each pixel size counts once).
    std::size_t openFonts() const { return open_.size(); }
    // Scale at which texts are rendered (pixels per content unit), for sharpness.
    double renderScale = 1;

private:
    std::filesystem::path resolve(const std::string& name);
    _TTF_Font* open(const std::filesystem::path& file, int pixelSize);
    std::filesystem::path resourceDir_;
    std::map<std::pair<std::string, int>, _TTF_Font*> open_;
    std::map<std::filesystem::path, std::vector<char>> files_;  // each font file's bytes, read once
    std::string lineScratch_;
    long rasterisations_ = 0;
    std::map<std::string, double> widths_;
    std::set<std::string> warned_;
};

}  // namespace platform
