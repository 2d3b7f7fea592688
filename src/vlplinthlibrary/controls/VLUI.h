// VLUI: the library's older display factories. `newButton` is an image
// button with an optional (embossed) label, `newLabel` a text placed inside a
// bounds rectangle, `newParagraph` a block of word-wrapped lines (its width
// counts characters), `newImageAllRect` a full-screen image picked by device
// ("_960x540" on Android, "_1024x768" on iPads, inserted before the file's
// extension). The default text colours are on a 0 to 255 scale, the emboss
// and shadow colours on a 0 to 1 scale. Bitmap-font labels come from the
// bitmap-text module (VLBitmapText) through the module loader; a font that
// does not load warns and makes nothing. A context service: `context.get<VLUI>()`.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/display/Group.h"
#include "platform/display/Text.h"

namespace platform {
class Display;
}

namespace vl {

class Context;
class VLUI;

// A display object, or an image file shown at a size.
struct VLUIImageSource {
    std::shared_ptr<platform::DisplayObject> object;
    std::string file;
    double width = 0, height = 0;
};

// What `onEvent` receives: x and y from the left and top of the button's content bounds.
struct VLUIButtonEvent {
    std::string phase;  // "press" or "release"
    double x = 0, y = 0;
    std::optional<std::string> id;
    bool isActive = true;
    platform::Group* target = nullptr;
};

using VLUIRgba = std::array<double, 4>;  // 0 to 255

struct VLUIButtonParams {
    VLUIImageSource defaultSrc, overSrc;  // required
    std::optional<double> overAlpha, overScale;
    std::optional<std::string> text;
    std::string font = "native.systemFontBold";
    double size = 20;
    VLUIRgba textColor{255, 255, 255, 255};
    bool emboss = false;
    double offsetX = 0, offsetY = 0;
    bool isBitmapFont = false;
    std::optional<double> fontScale;
    // Answers true to keep the touch from what lies below.
    std::function<bool(const platform::TouchEvent&)> onPress, onRelease;
    std::function<bool(const VLUIButtonEvent&)> onEvent;  // replaces onPress and onRelease
    std::optional<std::string> id;
    std::optional<double> x, y;
};

class VLUIButton : public platform::Group {
public:
    void setText(const std::string& text);
    void setPressed(bool pressed);
    void setSelected(bool selected);
    // While false the button ignores touches and lets them through.
    bool isActive = true;
    bool isPressed() const { return isPressed_; }
    bool isSelected() const { return isSelected_; }
    platform::Text* text() const { return text_.get(); }
    platform::Text* shadow() const { return shadow_.get(); }
    platform::Text* highlight() const { return highlight_.get(); }
    std::shared_ptr<platform::DisplayObject> getBitmapText() const { return bitmapText_; }

    struct Private {};
    VLUIButton(Private, VLUI& ui, VLUIButtonParams params);

private:
    friend class VLUI;
    bool onTouch(const platform::TouchEvent& event);
    std::shared_ptr<platform::Text> makeText(const std::string& text, platform::Color color, double x, double y);
    void setBitmapText(const std::string& text);
    VLUIButtonEvent buttonEvent(const char* phase, const platform::TouchEvent& event);

    VLUI& ui_;
    VLUIButtonParams params_;
    std::shared_ptr<platform::DisplayObject> default_, over_;
    std::shared_ptr<platform::Text> text_, shadow_, highlight_;
    std::shared_ptr<platform::DisplayObject> bitmapText_;
    bool isPressed_ = false, isSelected_ = false, focused_ = false;
    std::set<int> heldTouches_;
};

struct VLUILabelParams {
    std::optional<std::array<double, 4>> bounds;  // left, top, width, height
    std::optional<std::string> text;              // required with bounds
    double size = 20;
    std::string font = "native.systemFontBold";
    VLUIRgba textColor{255, 255, 255, 255};
    std::string align = "center";  // "left", "right", anything else centres
    bool shadow = false;
    double shadowOffSetY = 1;
};

class VLUILabel : public platform::Group {
public:
    // Ignored without a text; a label made without bounds has no text.
    void setText(const std::optional<std::string>& text);
    void setFillColor(platform::Color color) override;
    platform::Text* label() const { return label_.get(); }
    platform::Text* shadowText() const { return shadow_.get(); }

private:
    friend class VLUI;
    void layout();
    VLUILabelParams params_;
    std::shared_ptr<platform::Text> label_, shadow_;
};

struct VLParagraphParams {
    std::optional<double> size;  // required
    std::string font = "native.systemFont";
    double lineHeight = 1;
    std::string align = "left";  // "right", "center", "centered", "middle"
    std::optional<std::array<double, 3>> color, textColor;  // 0 to 255; the chosen one is written into `color`
};

class VLUIParagraph : public platform::Group {
public:
    const std::string& text() const { return text_; }

private:
    friend class VLUI;
    std::string text_;
};

class VLUI {
public:
    explicit VLUI(Context& context);

    std::shared_ptr<VLUIButton> newButton(VLUIButtonParams params);
    std::shared_ptr<VLUILabel> newLabel(VLUILabelParams params);
    std::shared_ptr<VLUIParagraph> newParagraph(const std::string& text, double width, VLParagraphParams& params);
    std::shared_ptr<VLUIParagraph> newParagraph(const std::string& text, double width, double size);
    std::shared_ptr<platform::DisplayObject> newImageAllRect(platform::Group& group, const std::string& file,
                                                             double width, double height);
    // Binds the library global `globalName` to the font's name.
    void registerGlobalFont(const std::string& fontName, const std::string& globalName);
    // A text of the bitmap-text module; warns and answers null when the font does not load.
    std::shared_ptr<platform::DisplayObject> createBitmapText(const std::string& fontName, double x, double y,
                                                              const std::string& text);
    // Changes the text of a label createBitmapText made.
    void changeBitmapText(platform::DisplayObject& label, const std::string& text);

    // The word-wrapped lines of a paragraph (widths in characters).
    static std::vector<std::string> wrapLines(const std::string& text, double width);
    // The file name of a device variant: `suffix` before every "." of the
    // file's name (its folders stay as they are).
    static std::string variantName(const std::string& file, const std::string& suffix);
    // Labels are made at twice their size and halved on screens with more pixels than content units.
    bool highResolution() const;

    platform::Display& display() const { return *display_; }
    Context& context() const { return context_; }

private:
    Context& context_;
    platform::Display* display_;
};

}  // namespace vl
