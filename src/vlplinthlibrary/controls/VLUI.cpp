// VLUI: the older image button, label, paragraph and full-screen image.
#include "vlplinthlibrary/controls/VLUI.h"

#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/display/Display.h"
#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// Makes the older widgets on the context's display: VLUI is the factory, and the button and label
// keep their params so that later calls can rebuild or place their parts again. A button goes back
// to its VLUI for text, resolution and touch focus, and turns touches into image swaps and the
// caller's press and release callbacks. Paragraphs are split into lines once, when they are made.
// Colours come in on a 0 to 255 scale and are converted just before they reach the display.
constexpr double kEmbossBrightness = 127;  // on the 0 to 255 scale of the text colour
// Scale for the "_960x540" variant: an image of that size comes out about 569 by 320 units.
constexpr double kAndroidAllRectScale = 16.0 / 27.0;
// Scale for the "_1024x768" variant: an image of that size comes out 480 by 360 units.
constexpr double kIPadAllRectScale = 15.0 / 32.0;

// Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2. Nothing is clamped: values outside the range stay
// outside it.
platform::Color fromBytes(const VLUIRgba& rgba) {
    return platform::Color{static_cast<float>(rgba[0] / 255), static_cast<float>(rgba[1] / 255),
                           static_cast<float>(rgba[2] / 255), static_cast<float>(rgba[3] / 255)};
}

// Plain mean of red, green and blue; alpha does not count. Yellow (255, 255, 0) gives 170, which
// is above kEmbossBrightness and so counts as bright.
double brightness(const VLUIRgba& rgba) { return (rgba[0] + rgba[1] + rgba[2]) / 3; }

// A ready-made object wins over a file name. With neither, the answer is null, which newButton
// turns into an error.
std::shared_ptr<platform::DisplayObject> makeImage(platform::Display& display, platform::Group& parent,
                                                   const VLUIImageSource& source) {
    if (source.object) {
        parent.insert(source.object);
        return source.object;
    }
    if (source.file.empty()) return nullptr;
    return display.newImageRect(&parent, source.file, source.width, source.height);
}

}  // namespace

VLUI::VLUI(Context& context) : context_(context), display_(context.find<platform::Display>()) {
    // Checked once here, because the other methods use display_ without testing it.
    if (display_ == nullptr) throw Error("VLUI: the context has no display");
}

bool VLUI::highResolution() const { return display_->scaling().scale() > 1; }

// --- the image button --------------------------------------------------------

VLUIButton::VLUIButton(Private, VLUI& ui, VLUIButtonParams params) : ui_(ui), params_(std::move(params)) {}

std::shared_ptr<VLUIButton> VLUI::newButton(VLUIButtonParams params) {
    auto button = std::make_shared<VLUIButton>(VLUIButton::Private{}, *this, std::move(params));
    VLUIButtonParams& p = button->params_;
    button->default_ = makeImage(*display_, *button, p.defaultSrc);
    button->over_ = makeImage(*display_, *button, p.overSrc);
    // Has to precede the lines below, which use both images without a test.
    if (!button->default_ || !button->over_) throw Error("VLUI: newButton - defaultSrc and overSrc are required");
    button->over_->setVisible(false);
    if (p.overAlpha) button->over_->setAlpha(*p.overAlpha);
    if (p.overScale) button->over_->scale(*p.overScale, *p.overScale);
    if (p.text) button->setText(*p.text);
    // The listener belongs to the button itself, so it holds a raw pointer; a shared one would be
    // a cycle that keeps the button alive for good.
    button->addTouchListener([raw = button.get()](const platform::TouchEvent& event) { return raw->onTouch(event); });
    if (p.x) button->setX(*p.x);
    if (p.y) button->setY(*p.y);
    return button;
}

// The first text makes the label; later ones change its text. A bitmap font
// draws at any scale from its glyph pages, so the high-resolution rule's
// doubling and halving leave the label at its text scale.
void VLUIButton::setBitmapText(const std::string& text) {
    if (bitmapText_) {
        ui_.changeBitmapText(*bitmapText_, text);
        return;
    }
    bitmapText_ = ui_.createBitmapText(params_.font, 0, 0, text);
    // bitmapText_ stays null after a failure, so the next setText tries to make the label again.
    if (!bitmapText_) return;
    const double scale = params_.fontScale.value_or(1);
    bitmapText_->setScale(scale, scale);
    bitmapText_->setPosition(params_.offsetX, params_.offsetY);
    insert(bitmapText_);
}

std::shared_ptr<platform::Text> VLUIButton::makeText(const std::string& text, platform::Color color, double x,
                                                     double y) {
    // At high resolution the text is made at twice its size and shown at half scale: size 18
    // becomes 36 at 0.5, which takes up the same space with finer glyphs.
    const bool doubled = ui_.highResolution();
    platform::TextParams params;
    params.text = text;
    params.font = params_.font;
    params.fontSize = doubled ? params_.size * 2 : params_.size;
    params.color = color;
    auto label = ui_.display().newText(this, std::move(params), x, y);
    if (doubled) label->setScale(0.5, 0.5);
    return label;
}

void VLUIButton::setText(const std::string& text) {
    if (params_.isBitmapFont) {
        setBitmapText(text);
        return;
    }
    // Ordinary text is made anew on each change. The old labels must leave the group first, since
    // dropping only these pointers would leave them on screen under the new text.
    for (auto* old : {&highlight_, &shadow_, &text_}) {
        if (*old) (*old)->removeSelf();
        old->reset();
    }
    const double x = params_.offsetX, y = params_.offsetY;
    if (params_.emboss) {
        // The emboss is a white copy shifted by +1.5 and a black copy shifted by -1. Bright text
        // gets a faint white (20 of 255) and a strong black (128); dark text gets a strong white
        // (140) and a faint black (20).
        const bool bright = brightness(params_.textColor) > kEmbossBrightness;
        highlight_ = makeText(text, platform::Color{1, 1, 1, static_cast<float>((bright ? 20 : 140) / 255.0)}, 1.5 + x,
                              1.5 + y);
        shadow_ = makeText(text, platform::Color{0, 0, 0, static_cast<float>((bright ? 128 : 20) / 255.0)}, x - 1, y - 1);
    }
    text_ = makeText(text, fromBytes(params_.textColor), x, y);
}

// Unselected, a press shows the over image. Selected, the over image is the resting look and a
// press shows the default one: true != true is false.
void VLUIButton::setPressed(bool pressed) {
    isPressed_ = pressed;
    // While selected the two images exchange their roles.
    const bool showOver = pressed != isSelected_;
    over_->setVisible(showOver);
    default_->setVisible(!showOver);
}

// Sets the resting look, the same one setPressed(false) gives for this selection; isPressed_ is
// left alone.
void VLUIButton::setSelected(bool selected) {
    isSelected_ = selected;
    over_->setVisible(selected);
    default_->setVisible(!selected);
}

// The event's position is given relative to the button's top left corner: a touch at x 130 on a
// button whose bounds start at 100 reports 30.
VLUIButtonEvent VLUIButton::buttonEvent(const char* phase, const platform::TouchEvent& event) {
    const platform::Bounds bounds = contentBounds();
    return VLUIButtonEvent{phase, event.x - bounds.xMin, event.y - bounds.yMin, params_.id, isActive, this};
}

bool VLUIButton::onTouch(const platform::TouchEvent& event) {
    if (!isActive) return false;
    // A callback may drop the last outside reference to the button; this one keeps the members
    // below valid until the method returns.
    auto keepAlive = shared_from_this();
    bool result = false;
    platform::Touch& touch = ui_.display().touch();
    switch (event.phase) {
        case platform::TouchPhase::Began:
            setPressed(true);
            // onEvent takes precedence, and onPress is called only when it is not set. Without
            // either, the touch is answered with false although the button takes the focus.
            if (params_.onEvent) {
                result = params_.onEvent(buttonEvent("press", event));
            } else if (params_.onPress) {
                result = params_.onPress(event);
            }
            touch.setFocus(shared_from_this(), event.id);
            heldTouches_.insert(event.id);
            focused_ = true;
            break;
        case platform::TouchPhase::Moved:
            // Sliding off the button shows the resting look and sliding back the pressed one.
            // focused_ stays set meanwhile, so a finger that returns can still release.
            if (focused_) setPressed(contentBounds().contains(event.x, event.y));
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            // Every touch it took gives its focus back, also a second finger's after the first ended.
            if (heldTouches_.erase(event.id) != 0) touch.setFocus(nullptr, event.id);
            if (!focused_) break;
            setPressed(false);
            // A cancelled touch or a lift outside the bounds restores the look but calls no
            // release callback.
            if (event.phase == platform::TouchPhase::Ended && contentBounds().contains(event.x, event.y)) {
                if (params_.onEvent) {
                    result = params_.onEvent(buttonEvent("release", event));
                } else if (params_.onRelease) {
                    result = params_.onRelease(event);
                }
            }
            focused_ = false;
            break;
    }
    return result;
}

// --- the label ---------------------------------------------------------------

std::shared_ptr<VLUILabel> VLUI::newLabel(VLUILabelParams params) {
    auto group = std::make_shared<VLUILabel>();
    if (!params.bounds) return group;  // an empty group without a text
    if (!params.text) throw Error("VLUI: newLabel - a text is required with bounds");
    // The params move into the label because layout() needs the bounds and the alignment again
    // after each text change; p must refer to the moved copy, not to the emptied argument.
    group->params_ = std::move(params);
    const VLUILabelParams& p = group->params_;
    platform::TextParams text;
    text.text = *p.text;
    text.font = p.font;
    text.fontSize = p.size;
    if (p.shadow) {
        const bool bright = brightness(p.textColor) > kEmbossBrightness;
        text.color = platform::Color{0, 0, 0, static_cast<float>((bright ? 128 : 20) / 255.0)};
        group->shadow_ = display_->newText(group.get(), text);
    }
    text.color = fromBytes(p.textColor);
    group->label_ = display_->newText(group.get(), text);
    group->layout();
    return group;
}

void VLUILabel::layout() {
    // Plain copies, not a structured binding: lambdas may not capture those
    // in every compiler we build with. The label's vertical centre sits on
    // the top edge, so the height is not needed.
    const double left = (*params_.bounds)[0];
    const double top = (*params_.bounds)[1];
    const double width = (*params_.bounds)[2];
    // Positions are the text's centre, so half its width is added or taken off at the edges. With
    // left 10, width 100 and a text 40 wide, "left" gives x 30, "right" 90 and every other value
    // the middle, 60.
    auto place = [&](platform::Text& text, double y) {
        const double w = text.width();
        double x = left + width / 2;
        if (params_.align == "left") x = left + w / 2;
        if (params_.align == "right") x = left + width - w / 2;
        text.setPosition(x, y);
    };
    if (shadow_) place(*shadow_, top + params_.shadowOffSetY);
    if (label_) place(*label_, top);
}

// No value means no change, while an empty string does replace the text. The layout is redone
// because the centre of a left or right aligned text moves with its width.
void VLUILabel::setText(const std::optional<std::string>& text) {
    if (!text || !label_) return;
    label_->setText(*text);
    if (shadow_) shadow_->setText(*text);
    layout();
}

// Colours the label only; the shadow keeps the strength chosen from the original textColor.
void VLUILabel::setFillColor(platform::Color color) {
    if (label_) label_->setFillColor(color);
}

// --- the paragraph -----------------------------------------------------------

std::vector<std::string> VLUI::wrapLines(const std::string& text, double width) {
    // Width is a number of bytes, not of display units, and the space after each word counts. With
    // width 10, "hello big world" gives "hello big " (5 + 0, then 3 + 6 fit) and "world " (5 + 10
    // does not).
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& word : stringSplit(text, " ")) {
        // A line break counts only as a word of its own, with spaces around it; inside a word it
        // is left in the text.
        if (word == "\n") {
            lines.push_back(current);
            current.clear();
        } else if (static_cast<double>(word.size() + current.size()) > width) {
            // A first word longer than the width therefore leaves an empty line above it.
            lines.push_back(current);  // even an empty one
            current = word + " ";
        } else {
            current += word + " ";
        }
    }
    // Added without a test, so the result has at least one line, even for an empty text.
    lines.push_back(current);
    return lines;
}

std::shared_ptr<VLUIParagraph> VLUI::newParagraph(const std::string& text, double width, double size) {
    VLParagraphParams params;
    params.size = size;
    return newParagraph(text, width, params);
}

std::shared_ptr<VLUIParagraph> VLUI::newParagraph(const std::string& text, double width, VLParagraphParams& params) {
    if (!params.size) throw Error("VLUI: newParagraph - a size is required");
    // color wins over textColor, and white is the fallback. The choice is written back into the
    // caller's params, so a later call with the same params finds color set and ignores textColor.
    params.color = params.color ? params.color : (params.textColor ? params.textColor : std::array<double, 3>{255, 255, 255});
    auto paragraph = std::make_shared<VLUIParagraph>();
    const auto lines = wrapLines(text, width);
    for (size_t i = 0; i < lines.size(); ++i) {
        platform::TextParams line;
        line.text = lines[i];
        line.font = params.font;
        line.fontSize = *params.size;
        line.color = fromBytes(VLUIRgba{(*params.color)[0], (*params.color)[1], (*params.color)[2], 255});
        // The first line sits one full step below the group's origin: size 20 with lineHeight 1.5
        // puts the lines at y 30, 60, 90.
        auto object = display_->newText(paragraph.get(), std::move(line), 0,
                                        *params.size * params.lineHeight * static_cast<double>(i + 1));
        // All lines sit at x 0, and the anchor alone aligns them around it. An unknown align value
        // keeps the anchor the text was made with.
        if (params.align == "left") object->setAnchor(0, 0.5);
        if (params.align == "right") object->setAnchor(1, 0.5);
        if (params.align == "center" || params.align == "centered" || params.align == "middle") object->setAnchor(0.5, 0.5);
        // Joins the wrapped lines with their trailing spaces; breaks given as "\n" words are gone
        // from it.
        paragraph->text_ += lines[i];
    }
    return paragraph;
}

// --- the full-screen image and fonts -----------------------------------------

// Every "." of the file's name takes the suffix before it; the folders are
// left as they are, so a device's variant never moves to another folder.
std::string VLUI::variantName(const std::string& file, const std::string& suffix) {
    // With the suffix "_960x540", "img.v2/bg.png" becomes "img.v2/bg_960x540.png", while "a.b.png"
    // becomes "a_960x540.b_960x540.png". A name without a dot comes back unchanged.
    const size_t slash = file.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string variant = file.substr(0, nameStart);
    for (size_t i = nameStart; i < file.size(); ++i) {
        if (file[i] == '.') variant += suffix;
        variant += file[i];
    }
    return variant;
}

std::shared_ptr<platform::DisplayObject> VLUI::newImageAllRect(platform::Group& group, const std::string& file,
                                                               double width, double height) {
    // Only the last branch uses width and height; the two device branches size their variant by
    // its fixed scale. Without device data the last branch applies.
    const auto* device = context_.find<VLDevices>();
    std::shared_ptr<platform::DisplayObject> image;
    if (device != nullptr && device->android) {
        image = display_->newImage(&group, variantName(file, "_960x540"));
        if (image) image->setScale(kAndroidAllRectScale, kAndroidAllRectScale);
    } else if (device != nullptr && device->iPad) {
        image = display_->newImage(&group, variantName(file, "_1024x768"));
        if (image) image->setScale(kIPadAllRectScale, kIPadAllRectScale);
    } else {
        image = display_->newImageRect(&group, file, width, height);
    }
    if (!image) return nullptr;
    const auto* screen = context_.find<VLScreenDimensions>();
    image->setPosition(screen ? screen->geometry().centerX : 240, screen ? screen->geometry().centerY : 160);
    return image;
}

void VLUI::changeBitmapText(platform::DisplayObject& label, const std::string& text) {
    // Without a bitmap text service the label silently keeps its old text.
    if (auto texts = controlsBitmapTexts(context_)) texts->setBitmapText(label, text);
}

void VLUI::registerGlobalFont(const std::string& fontName, const std::string& globalName) {
    context_.get<VLGlobals>().set(globalName, Module::ofJson(fontName));
}

std::shared_ptr<platform::DisplayObject> VLUI::createBitmapText(const std::string& fontName, double x, double y,
                                                                const std::string& text) {
    auto texts = controlsBitmapTexts(context_);
    // A missing service and a font that cannot be loaded end the same way, with the warning and a
    // null result, so callers have to test it as setBitmapText does.
    auto label = texts ? texts->newBitmapText(fontName, x, y, text) : nullptr;
    if (!label) std::puts(fmt::format("WARNING : VLUI : createBitmapText - cannot load the bitmap font {}", fontName).c_str());
    return label;
}

}  // namespace vl
