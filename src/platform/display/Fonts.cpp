// Fonts: TTF font cache and the DejaVu fallback.
#include "platform/display/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <SDL.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

namespace platform {

Fonts::Fonts(std::filesystem::path resourceDir) : resourceDir_(std::move(resourceDir)) { TTF_Init(); }

Fonts::~Fonts() {
    // Fonts read from the bytes in files_ and need the library, so they close before TTF_Quit and
    // before the members are destroyed. Null entries record fonts that failed to open.
    for (auto& [key, font] : open_) {
        if (font != nullptr) TTF_CloseFont(font);
    }
    TTF_Quit();
}

std::filesystem::path Fonts::resolve(const std::string& name) {
    if (name.empty() || name == kSystemFont) return kFallbackFont;
    if (name == kSystemFontBold) return kFallbackBoldFont;
    std::error_code ignored;
    std::filesystem::path path(name);
    if (path.is_relative()) path = resourceDir_ / path;
    if (std::filesystem::is_regular_file(path, ignored)) return path;
    // Font names are often given without their extension.
    for (const char* extension : {".ttf", ".otf"}) {
        std::filesystem::path withExtension = path;
        // Appends instead of replacing, so a name with a dot keeps all its parts: "Sans.Light"
        // becomes "Sans.Light.ttf".
        withExtension += extension;
        if (std::filesystem::is_regular_file(withExtension, ignored)) return withExtension;
    }
    // insert reports true only for a name not seen before, which limits the warning to one per
    // name.
    if (warned_.insert(name).second) {
        std::fprintf(stderr, "WARNING : font \"%s\" not found, using DejaVu Sans\n", name.c_str());
    }
    return kFallbackFont;
}

_TTF_Font* Fonts::font(const std::string& name, int pixelSize) {
    // Sizes below 1 are raised before the key is made, so they share the entry for 1.
    pixelSize = std::max(1, pixelSize);
    const auto key = std::make_pair(name, pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* font = open(resolve(name), pixelSize);
    // resolve() only checks that a file exists; one that exists but does not open as a font gets
    // its second chance here.
    if (font == nullptr) font = open(kFallbackFont, pixelSize);
    // A null result is stored too, so a failed font is not tried again on each call. The key holds
    // the requested name, so two names resolving to one file open separate fonts.
    open_.emplace(key, font);
    return font;
}

_TTF_Font* Fonts::open(const std::filesystem::path& file, int pixelSize) {
    auto it = files_.find(file);
    if (it == files_.end()) {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An unreadable file is remembered as an empty vector. Map entries do not move when others
        // are added, so pointers into the bytes stay valid for open fonts.
        it = files_.emplace(file, std::move(bytes)).first;
    }
    const std::vector<char>& bytes = it->second;
    if (bytes.empty()) return nullptr;
    // The bytes outlive every font opened on them: both go with this cache.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the source over to SDL_ttf, which frees it; the bytes themselves remain in
    // files_.
    return source != nullptr ? TTF_OpenFontRW(source, 1, pixelSize) : nullptr;
}

SDL_Surface* Fonts::rasterise(_TTF_Font* font, const std::string& text, int wrapPixels, int align) {
    if (font == nullptr || text.empty()) return nullptr;
    ++rasterisations_;
    // Alignment is a setting of the font, which callers share through the cache, so it is set
    // before each drawing.
    TTF_SetFontWrappedAlign(font, align);
    // A negative width becomes 0, since the unsigned cast would turn it into a huge one.
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                          static_cast<Uint32>(std::max(0, wrapPixels)));
}

double Fonts::measureWidth(const std::string& fontName, double size, const std::string& text) {
    // Measures at the rendered pixel size, then converts back: size 12 at scale 2 opens 24 pixels,
    // and a 100-pixel text with width 0.86 returns 43.
    const int pixelSize = static_cast<int>(std::lround(size * renderScale));
    TTF_Font* font = this->font(fontName, pixelSize);
    if (font == nullptr || text.empty()) return 0;
    int width = 0, height = 0;
    TTF_SizeUTF8(font, text.c_str(), &width, &height);
    return width * widthScale(fontName) / renderScale;
}

double Fonts::widthScale(const std::string& name) {
    auto it = widths_.find(name);
    if (it != widths_.end()) return it->second;
    double width = 1;
    std::filesystem::path metrics = resolve(name);
    metrics.replace_extension(".metrics.json");
    std::ifstream in(metrics);
    if (in) {
        // With exceptions turned off, malformed JSON yields a discarded value, which fails
        // is_object() and leaves the width at 1.
        const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
        // Only a sensible width counts: a broken file leaves the font as it is.
        if (record.is_object() && record.contains("width") && record["width"].is_number()) {
            const double value = record["width"].get<double>();
            if (value >= 0.5 && value <= 1.5) width = value;
        }
    }
    // The default is cached as well, so a font without metrics is looked up on disk once per name.
    widths_.emplace(name, width);
    return width;
}

}  // namespace platform
