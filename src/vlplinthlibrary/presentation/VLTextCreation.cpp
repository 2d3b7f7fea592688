// VLTextCreation: the platform's text creation and its replacement.
#include "vlplinthlibrary/presentation/VLTextCreation.h"

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// TextHolder is tried first, so a group that holds several texts can update them all through its
// own setText.
void setDisplayText(platform::DisplayObject& object, const std::string& text) {
    if (auto* holder = dynamic_cast<TextHolder*>(&object)) {
        holder->setText(text);
    } else if (auto* plain = dynamic_cast<platform::Text*>(&object)) {
        plain->setText(text);
    }
}

std::string displayText(const platform::DisplayObject& object) {
    if (const auto* holder = dynamic_cast<const TextHolder*>(&object)) return holder->text();
    if (const auto* plain = dynamic_cast<const platform::Text*>(&object)) return plain->text();
    return {};
}

// Names are matched exactly, in lower case; any other value, including an empty one, means left.
platform::TextAlign textAlignOf(const std::string& align) {
    if (align == "center") return platform::TextAlign::Center;
    if (align == "right") return platform::TextAlign::Right;
    return platform::TextAlign::Left;
}

// Runs of separators, and those at either end, add nothing: ",a,,b" split at "," gives "a" and
// "b".
std::vector<std::string> splitNonEmpty(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : text) {
        if (separators.find(c) == std::string_view::npos) {
            current += c;
        } else if (!current.empty()) {
            pieces.push_back(std::move(current));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // piece is collected.
            current.clear();
        }
    }
    // The last piece has no separator after it to push it.
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

VLTextCreation::VLTextCreation(Context& context) : context_(context) {}

// A replacement maker takes over completely. It can still call platformNewText for an ordinary
// text, which never comes back through the maker.
std::shared_ptr<platform::DisplayObject> VLTextCreation::newText(const TextCreationOptions& options) {
    return maker_ ? maker_(options) : platformNewText(options);
}

// Looks the display up on each call and throws if the context has none. Unset options become
// concrete here: size 14, position 0, and a width and height of 0, meaning no box.
// `colorForCharacter` is not passed on, since it concerns bitmap texts only.
std::shared_ptr<platform::DisplayObject> VLTextCreation::platformNewText(const TextCreationOptions& options) {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) throw Error("VLText : newText - a display is required");
    platform::TextParams params;
    params.text = options.text;
    params.font = options.font;
    params.fontSize = options.fontSize.value_or(kDefaultFontSize);
    params.width = options.width.value_or(0);
    params.height = options.height.value_or(0);
    params.align = textAlignOf(options.align);
    return display->newText(options.parent, std::move(params), options.x.value_or(0), options.y.value_or(0));
}

}  // namespace vl
