// ContentsAhead: the steps that get a screen's descriptions and glyphs ready.
#include "pondvault/screens/ContentsAhead.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <variant>

#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Text.h"
#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLImageSheets.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace pv {

namespace {

// Every text of `object` (itself, or inside it).
template <class Visit>
void forEachText(const platform::DisplayObject& object, const Visit& visit) {
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) visit(*text);
    if (const auto* group = dynamic_cast<const platform::Group*>(&object)) {
        for (const auto& child : group->children()) forEachText(*child, visit);
    }
}

// Runs one part of the listing or one step; what throws (a missing style, an
// unreadable description) is left for the screen to meet, and report, when
// it is built.
template <class Part>
void listing(const Part& part) {
    try {
        part();
    } catch (const std::exception&) {
    }
}

}  // namespace

void ContentsAhead::start(const ScreenContents& contents) {
    descriptions_.clear();
    words_.clear();
    nextDescription_ = nextWords_ = 0;
    // Every step goes through the style sheet's factories and caches.
    auto* style = context_.find<vl::VLStyle>();
    if (style == nullptr) return;
    for (const nlohmann::json& image : contents.images) listing([&] { addDescriptionOf(image); });
    for (const ScreenContents::Styled& text : contents.texts) {
        listing([&] { addTextsOf(*style, nlohmann::json(text.style), text.text); });
    }
    for (const ScreenContents::Styled& text : contents.holderTexts) {
        // A holder's label is a text of the holder's text style.
        listing([&] {
            if (const auto holder = style->findStyleRecord("holder", text.style)) {
                addTextsOf(*style, holder->value("text", nlohmann::json(1)), text.text);
            }
        });
    }
    for (const ScreenContents::Styled& label : contents.buttonLabels) {
        listing([&] {
            const std::optional<nlohmann::json> button = style->findStyleRecord("buttons", label.style);
            if (!button) return;
            const auto font = button->find("font"), size = button->find("fontSize");
            if (font == button->end() || !font->is_string() || size == button->end() || !size->is_number()) return;
            addWords(font->get<std::string>(), size->get<double>(), label.text);
        });
    }
    listen();
}

void ContentsAhead::stop() {
    if (runtime_ != nullptr) runtime_->removeFrameHook(hook_);
    runtime_ = nullptr;
    nextDescription_ = descriptions_.size();
    nextWords_ = words_.size();
}

// A frame hook of its own rather than an enterFrame listener: the steps stay
// out of the order of the listeners the game and its tweens keep.
void ContentsAhead::listen() {
    if (runtime_ != nullptr || done()) return;
    runtime_ = &context_.runtime();
    hook_ = runtime_->addFrameHook(platform::FramePhase::Input, [this](const platform::FrameInfo&) {
        step();
        if (done()) stop();
    });
}

void ContentsAhead::step() {
    if (nextDescription_ < descriptions_.size()) {
        const std::string& path = descriptions_[nextDescription_++];
        if (auto* style = context_.find<vl::VLStyle>()) listing([&] { style->imageSheets().scaledImageSheet(path); });
        return;
    }
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) {
        nextWords_ = words_.size();
        return;
    }
    std::size_t characters = 0;
    while (nextWords_ < words_.size() && characters < kCharactersPerStep) {
        const Words& words = words_[nextWords_++];
        display->fonts().measureWidth(words.font, words.size, words.text);
        characters += words.text.size();
    }
}

void ContentsAhead::addDescriptionOf(const nlohmann::json& image) {
    if (!image.is_object()) return;
    // The description path as the screen's image factory finds it.
    const vl::ImageParams params = vl::ImageParams::fromJson(imageInResources(image));
    const auto* path = std::get_if<std::string>(&params.sheetInfo);
    if (path != nullptr && std::find(descriptions_.begin(), descriptions_.end(), *path) == descriptions_.end()) {
        descriptions_.push_back(*path);
    }
}

// The texts the style sheet's factory makes of `text` in `style` (a shadow
// may be in another font or size), made apart from the stage and dropped.
void ContentsAhead::addTextsOf(vl::VLStyle& styles, const nlohmann::json& style, const std::string& text) {
    auto scratch = platform::Group::create();
    vl::StyledTextParams params;
    params.style = vl::StyleRef(style);
    params.label = text;
    params.parent = scratch.get();
    styles.newText(params);
    forEachText(*scratch, [this](const platform::Text& made) {
        addWords(made.params().font, made.params().fontSize, made.text());
    });
}

// Splits `text` after each space (a word keeps the space after it, whose
// glyph the whole text needs too) and lists each word not listed yet.
void ContentsAhead::addWords(const std::string& font, double size, const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(' ', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string word = text.substr(begin, end - begin);
        const bool listed = std::any_of(words_.begin(), words_.end(), [&](const Words& other) {
            return other.size == size && other.font == font && other.text == word;
        });
        if (!listed) words_.push_back({font, size, std::move(word)});
        begin = end;
    }
}

}  // namespace pv
