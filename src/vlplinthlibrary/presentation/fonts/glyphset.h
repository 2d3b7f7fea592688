// glyphset: reads bitmap fonts in the usual text descriptor format (info,
// common, page, char and kerning lines, with their page images beside the
// file) and lays strings out in them: glyph images cut from the pages,
// placed by offsets, advances and kerning amounts, wrapped at a maximum
// width, aligned left, centre or right, scaled to a size and coloured as a
// whole or character by character. It keeps no state of its own.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "platform/display/ImageSheet.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace platform {
class Display;
}

namespace vl::glyphset {

using Fields = std::map<std::string, std::string, std::less<>>;

struct Page {
    std::string file;
    std::vector<platform::SheetFrame> frames;  // in the order of the char lines that use the page
    std::optional<double> scaleW, scaleH;      // as the common line gave them before this page line
    std::shared_ptr<platform::ImageSheet> sheet;
};

struct Char {
    Fields fields;  // every key of the char line, as text
    int letter = 0;
    double number(const char* key) const;
};

struct Sprite {
    size_t page = 0;   // index into spritesheets
    int frame = 0;     // 1-based frame number of that page's sheet
};

struct Font {
    Fields info;                               // "info" and "common" keys, later ones winning
    std::vector<Page> spritesheets;            // page id n at index n
    std::unordered_map<int, Char> chars;
    std::unordered_map<int, Sprite> sprites;   // chars with a positive width and height
    std::unordered_map<int, std::unordered_map<int, double>> kernings;

    // An info value as a number; `otherwise` when absent.
    double infoNumber(const char* key, double otherwise = 0) const;
};

// Reads `path` + `fileName` from the resource directory. Null when the file
// holds no char line; throws vl::Error for a missing or unreadable file, a
// glyph on an undeclared page, a numeric field that is no number or a page
// image that does not load.
std::shared_ptr<Font> load(platform::Display& display, const std::string& fileName, const std::string& path = "");
// Parses a descriptor's text; page images are not opened (tests, tools).
std::shared_ptr<Font> parse(const std::string& text);

// A glyph image; a glyph coloured by position keeps its colour.
class GlyphImage : public platform::Image {
public:
    using platform::Image::Image;
    bool unchangeableColor = false;
};

struct StringParams {
    std::shared_ptr<Font> font;
    std::string text;
    std::optional<double> x, y;
    platform::Group* parent = nullptr;
    double width = 0;                 // maximum line width; 0: no limit
    double height = 0;                // box height; 0: no limit
    std::optional<double> fontSize;   // default the font's base
    std::string align = "left";
    // Byte position (1-based, of a character's last byte) -> {r, g, b[, a]}.
    std::map<size_t, platform::Color> colorForCharacter;
};

// A string laid out in a bitmap font: one line group per line (each an
// invisible filler then its word groups of glyphs), then the box.
class BitmapText : public platform::Group, public TextHolder {
public:
    static std::shared_ptr<BitmapText> create(const StringParams& params);

    void setText(const std::string& text) override;
    std::string text() const override { return text_; }
    void setFont(std::shared_ptr<Font> font);
    void setSize(double size);
    void setAlign(const std::string& align);
    // Stored only; used by the next layout.
    void setMaxWidth(std::optional<double> width) { maxWidth_ = width; }
    void setMaxHeight(std::optional<double> height) { maxHeight_ = height; }
    // Colours every glyph except those coloured by position.
    void setFillColor(platform::Color color) override;

    const std::shared_ptr<Font>& font() const { return font_; }
    double size() const { return size_; }
    const std::string& align() const { return align_; }
    std::optional<double> maxWidth() const { return maxWidth_; }
    platform::Color color() const { return color_; }
    // The line groups, top to bottom, and the box.
    std::vector<std::shared_ptr<platform::Group>> lines() const;
    std::shared_ptr<platform::Rect> box() const;

private:
    void layout();
    void layoutGlyphs();
    std::shared_ptr<platform::Group> newLine();
    void newWord();
    void endWord(bool lineBreak);
    void addBox();

    std::shared_ptr<Font> font_;
    std::string text_;
    double size_ = 0;
    std::string align_ = "left";
    std::optional<double> maxWidth_, maxHeight_;
    platform::Color color_{1, 1, 1, 1};
    std::map<size_t, platform::Color> colorForCharacter_;

    // Running state of a layout.
    std::shared_ptr<platform::Group> currentLine_, currentWord_;
    int lineCount_ = 0;
    double scale_ = 1, letterX_ = 0, wordX_ = 0, lowest_ = 0;
    bool laidOut_ = false;  // a text was written once
};

std::shared_ptr<BitmapText> newString(const StringParams& params);

}  // namespace vl::glyphset
