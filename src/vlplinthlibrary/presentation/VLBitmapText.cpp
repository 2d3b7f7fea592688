// VLBitmapText: the bitmap-font cache and the text creation through it.
#include "vlplinthlibrary/presentation/VLBitmapText.h"

#include <cstdlib>

#include "platform/Files.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLUtf8.h"

namespace vl {

// Keeps fonts in a cache under their name alone, whatever path they came from, and builds texts
// with them through glyphset. newText tries a load for a name the cache has not seen yet; a null
// entry left by loadFont sends the text to platformNewText until a later loadFont succeeds.
// newBitmapText relies on this order: it fills the cache from the game's or the library's folder
// first, and newText then finds the font by its name. overwriteDisplayNewText puts newText in
// front of the program's text creation.
std::shared_ptr<glyphset::Font> VLBitmapText::loadFont(const std::string& name, const std::string& path) {
    auto cached = cache_.find(name);
    if (cached != cache_.end() && cached->second) return cached->second;
    std::shared_ptr<glyphset::Font> font;
    auto* display = context_.find<platform::Display>();
    if (display != nullptr && platform::isSafeFileName(name + ".fnt")) {
        try {
            font = glyphset::load(*display, name + ".fnt", path);
        } catch (const Error&) {
            font = nullptr;  // a broken font is a font that is not available
        }
    }
    cache_[name] = font;
    return font;
}

std::shared_ptr<platform::DisplayObject> VLBitmapText::newText(const TextCreationOptions& options) {
    VLTextCreation& creation = context_.get<VLTextCreation>();
    if (options.font.empty()) return creation.platformNewText(options);
    if (cache_.find(options.font) == cache_.end()) loadFont(options.font);
    auto cached = cache_.find(options.font);
    if (cached == cache_.end() || !cached->second) return creation.platformNewText(options);
    glyphset::StringParams params;
    params.font = cached->second;
    params.text = options.text;
    params.x = options.x;
    params.y = options.y;
    // Like the platform's texts, a text without a parent goes to the default layer.
    params.parent = options.parent;
    if (params.parent == nullptr) {
        if (auto* display = context_.find<platform::Display>()) params.parent = display->defaultLayer().get();
    }
    params.width = options.width.value_or(0);
    params.height = options.height.value_or(0);
    params.fontSize = options.fontSize;
    params.align = options.align;
    // The keys are character positions written as texts. strtoul has to consume the whole key, so
    // "12" colours position 12, while "12a" and an empty key are passed over, as is a colour that
    // colorFromJson gives no value for.
    if (options.colorForCharacter.is_object()) {
        for (const auto& [position, colour] : options.colorForCharacter.items()) {
            auto value = colorFromJson(colour);
            char* end = nullptr;
            const unsigned long index = std::strtoul(position.c_str(), &end, 10);
            if (value && end != position.c_str() && *end == '\0') params.colorForCharacter[index] = *value;
        }
    }
    return glyphset::newString(params);
}

void VLBitmapText::overwriteDisplayNewText() {
    // The stored function holds this object by pointer, so the object must live as long as
    // VLTextCreation can call it.
    context_.get<VLTextCreation>().replace([this](const TextCreationOptions& options) { return newText(options); });
}

// Stops at the first character that has no code point or no glyph. An empty text counts as present
// in a font that loads.
bool VLBitmapText::isStringInFont(const std::string& fontName, const std::string& text) {
    auto font = loadFont(fontName);
    if (!font) return false;
    for (std::string_view character : utf8::characters(text)) {
        auto code = utf8::codePoint(character);
        if (!code || font->chars.count(static_cast<int>(*code)) == 0) return false;
    }
    return true;
}

// The list is read from left to right, and i moves past each optional argument that is there. For
// "Hi", 10, 20, 200, "Title", 16 there is no parent, so text, x and y come from 0 to 2 and i
// becomes 3; 200 is the width, "Title" is no number and so no height, and font and size come from
// 4 and 5. An argument of another type than expected reads as an empty text or no number.
TextCreationOptions VLBitmapText::optionsFromArguments(const std::vector<TextArgument>& arguments) {
    TextCreationOptions options;
    size_t i = 0;
    auto number = [&](size_t at) -> std::optional<double> {
        if (at < arguments.size()) {
            if (const auto* value = std::get_if<double>(&arguments[at])) return *value;
        }
        return std::nullopt;
    };
    auto text = [&](size_t at) -> std::string {
        if (at < arguments.size()) {
            if (const auto* value = std::get_if<std::string>(&arguments[at])) return *value;
        }
        return {};
    };
    if (!arguments.empty()) {
        if (const auto* parent = std::get_if<platform::Group*>(&arguments[0])) {
            options.parent = *parent;
            ++i;
        }
    }
    options.text = text(i);
    options.x = number(i + 1);
    options.y = number(i + 2);
    i += 3;
    // The font is a text, so a number at this place can be told apart as the width, and a second
    // one as the height.
    if (auto width = number(i)) {
        options.width = width;
        ++i;
        if (auto height = number(i)) {
            options.height = height;
            ++i;
        }
    }
    options.font = text(i);
    options.fontSize = number(i + 1);
    return options;
}

std::shared_ptr<platform::DisplayObject> VLBitmapText::newBitmapText(const std::string& font, double x, double y,
                                                                     const std::string& text) {
    // The font beside the game's resources, else among the library's own fonts.
    if (!loadFont(font) && !loadFont(font, kLibraryFontFolder)) return nullptr;
    TextCreationOptions options;
    options.text = text;
    options.font = font;
    options.x = x, options.y = y;
    return newText(options);
}

}  // namespace vl
