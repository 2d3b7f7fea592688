// VLTextCreation: the program's text-creation function. Every text the
// library makes goes through it; by default it makes the platform's text,
// and the bitmap text can replace it for the whole program. Texts that are
// groups (bitmap and shadowed texts) take their text through TextHolder, so
// setDisplayText writes the text of any of them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/DisplayObject.h"
#include "platform/display/Text.h"

namespace platform {
class Group;
}

namespace vl {

class Context;

// The options of a text creation; position and size are unset when absent.
struct TextCreationOptions {
    std::string text;
    std::optional<double> x, y;
    std::optional<double> width, height;  // 0 or absent: no box
    std::string font;                     // a font name or file; empty: the system font
    std::optional<double> fontSize;
    std::string align = "left";
    platform::Group* parent = nullptr;    // null: the display's default layer
    nlohmann::json colorForCharacter;     // bitmap texts only; null when none
};

using TextMaker = std::function<std::shared_ptr<platform::DisplayObject>(const TextCreationOptions&)>;

// A display object that shows a text of its own.
class TextHolder {
public:
    virtual ~TextHolder() = default;
    virtual void setText(const std::string& text) = 0;
    virtual std::string text() const = 0;
};

// Writes or reads the text of a platform text or of a TextHolder; other
// objects are left alone (and read as empty).
void setDisplayText(platform::DisplayObject& object, const std::string& text);
std::string displayText(const platform::DisplayObject& object);
platform::TextAlign textAlignOf(const std::string& align);
// The pieces of `text` between any of the `separators`, empty pieces left out.
std::vector<std::string> splitNonEmpty(std::string_view text, std::string_view separators);
// The platform's default text size.
inline constexpr double kDefaultFontSize = 14;

class VLTextCreation {
public:
    explicit VLTextCreation(Context& context);

    // The text-creation function in force.
    std::shared_ptr<platform::DisplayObject> newText(const TextCreationOptions& options);
    // The platform's own text creation (also after a replacement).
    std::shared_ptr<platform::DisplayObject> platformNewText(const TextCreationOptions& options);
    void replace(TextMaker maker) { maker_ = std::move(maker); }
    bool isReplaced() const { return static_cast<bool>(maker_); }

private:
    Context& context_;
    TextMaker maker_;
};

}  // namespace vl
