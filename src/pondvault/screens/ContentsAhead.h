// ContentsAhead: gets what a screen will show ready in the frames before it
// is built, so that the frame that builds it neither reads a sheet
// description nor loads a glyph. The screen lists its contents (texts by
// style, button labels, image records); start() turns the list into small
// steps and each frame then takes one: reading one sheet description into
// the style's cache, or measuring a few words of a text in its font and size
// (which opens that size of the font and loads the words' glyphs into the
// font's cache). A step allocates nothing of its own; listing the steps does,
// once, in start(). Nothing is drawn, and what is measured is thrown away:
// only the caches keep it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"

namespace vl {
class Context;
class VLStyle;
}

namespace pv {

// What a screen about to be built will show.
struct ScreenContents {
    struct Styled {
        int style;
        std::string text;
    };
    std::vector<Styled> texts;         // in a style of the style sheet's "text" section
    std::vector<Styled> holderTexts;   // in a "holder" style's text style
    std::vector<Styled> buttonLabels;  // in a "buttons" style's label font
    std::vector<nlohmann::json> images;  // image records, as the screen's elements take them
};

class ContentsAhead {
public:
    explicit ContentsAhead(vl::Context& context) : context_(context) {}
    ~ContentsAhead() { stop(); }
    ContentsAhead(const ContentsAhead&) = delete;
    ContentsAhead& operator=(const ContentsAhead&) = delete;

    // Lists the steps for `contents` (in place of any left) and takes them
    // from the next frame on, one a frame.
    void start(const ScreenContents& contents);
    // Drops the steps left.
    void stop();
    bool done() const { return nextDescription_ == descriptions_.size() && nextWords_ == words_.size(); }
    // Takes the next step now (what a frame does).
    void step();

    // At most this many characters of words are measured in one frame (at
    // least one word): the glyphs of a few words cost a small part of a frame.
    static constexpr std::size_t kCharactersPerStep = 8;

private:
    struct Words {
        std::string font;
        double size;
        std::string text;
    };
    void addDescriptionOf(const nlohmann::json& image);
    void addTextsOf(vl::VLStyle& styles, const nlohmann::json& style, const std::string& text);
    void addWords(const std::string& font, double size, const std::string& text);
    void listen();

    vl::Context& context_;
    std::vector<std::string> descriptions_;
    std::vector<Words> words_;
    std::size_t nextDescription_ = 0;
    std::size_t nextWords_ = 0;
    platform::Runtime* runtime_ = nullptr;  // while the steps run
    platform::ListenerId hook_ = 0;
};

}  // namespace pv
