// Text: sizes the text from its font's metrics and, when shown, renders it
// with SDL2_ttf into a white bitmap, tinted when drawn.
#include "platform/display/Text.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/display/Fonts.h"

namespace platform {

// Works lazily in two stages: measure() finds the font and the size in content units, and render()
// builds on it to make the bitmap that draw() places. Setters that affect the glyphs or their
// layout clear both results through changed(), while colour and embossing do not, since they are
// applied at drawing. Both results also remember the render scale they were made for, so a new
// scale renews them without any setter being called. The cached members are mutable because const
// queries such as width() fill them.
Text::Text(Fonts& fonts, TextParams params) : fonts_(&fonts), params_(std::move(params)) {}

void Text::changed() {
    measured_ = false;
    rendered_ = false;
}

void Text::setText(std::string text) {
    if (text == params_.text) return;
    params_.text = std::move(text);
    changed();
}

void Text::setFontSize(double size) {
    params_.fontSize = size;
    // Zero makes findFont look the font up again, since it returns early while the stored scale
    // equals the current one.
    fontScale_ = 0;
    changed();
}

void Text::setFont(std::string font) {
    params_.font = std::move(font);
    fontScale_ = 0;
    changed();
}

void Text::setAlign(TextAlign align) {
    params_.align = align;
    changed();
}

void Text::findFont() const {
    // Texts are sharper in a window scaled up: they are drawn at its scale.
    if (fontScale_ == fonts_->renderScale) return;
    fontScale_ = fonts_->renderScale;
    // Size 14 at a render scale of 1.5 asks for a 21 pixel font.
    const int pixelSize = static_cast<int>(std::lround(params_.fontSize * fontScale_));
    font_ = fonts_->font(params_.font, pixelSize);
    // A narrower font wraps later on its glyphs: they are drawn squeezed.
    widthScale_ = fonts_->widthScale(params_.font);
}

int Text::wrapPixels() const {
    // The width is divided by the squeeze that drawing applies later: 200 units at scale 2 and
    // squeeze 0.5 wrap at 800 pixels, which are shown as 400, or 200 units.
    return params_.width > 0 ? static_cast<int>(params_.width * fontScale_ / widthScale_) : 0;
}

void Text::measure() const {
    // This comes first because it may change fontScale_, which the check below compares and the
    // sizes are divided by.
    findFont();
    if (measured_ && measuredScale_ == fontScale_) return;
    measured_ = true;
    measuredScale_ = fontScale_;
    textWidth_ = 0;
    // An empty text keeps the height of one line, and a missing font falls back to the font size.
    textHeight_ = font_ != nullptr ? TTF_FontHeight(font_) / fontScale_ : params_.fontSize;
    if (font_ == nullptr || params_.text.empty()) return;
    const auto pixels = fonts_->measure(font_, params_.text, wrapPixels(), params_.align == TextAlign::Left);
    if (!pixels) return;
    textWidth_ = pixels->width * widthScale_ / fontScale_;
    textHeight_ = pixels->height / fontScale_;
}

void Text::render() const {
    measure();
    if (rendered_ && renderScale_ == fontScale_) return;
    // Set before the work, so a failed rendering is not tried again on each draw, only after a
    // change of text, layout or scale.
    rendered_ = true;
    renderScale_ = fontScale_;
    bitmap_.reset();
    const int align = params_.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                      : params_.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_LEFT;
    SDL_Surface* rendered = fonts_->rasterise(font_, params_.text, wrapPixels(), align);
    if (rendered == nullptr) return;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    // The conversion makes a new surface, so the first one is freed whether or not it succeeded.
    SDL_FreeSurface(rendered);
    if (converted == nullptr) return;
    bitmap_ = std::make_shared<Bitmap>(converted, std::string());
}

double Text::width() const {
    if (params_.width > 0) return params_.width;
    measure();
    return textWidth_;
}

double Text::linesWidth() const {
    measure();
    return std::min(textWidth_, width());
}

double Text::height() const {
    if (params_.height > 0) return params_.height;
    measure();
    return textHeight_;
}

std::optional<double> Text::readProperty(Property property) const {
    if (property == Property::Size) return params_.fontSize;
    return DisplayObject::readProperty(property);
}

bool Text::writeProperty(Property property, double value) {
    if (property == Property::Size) {
        setFontSize(value);
        return true;
    }
    return DisplayObject::writeProperty(property, value);
}

void Text::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    render();
    if (!bitmap_) return;
    const float alpha = parentAlpha * static_cast<float>(this->alpha());
    const Bounds box = localBounds();
    double left = box.xMin;
    // Alignment within the bitmap is already done; this places the whole bitmap in a wider box. A
    // 120 unit text in a 200 unit box moves by 40 when centred and by 80 when right-aligned.
    if (params_.width > 0 && textWidth_ < params_.width) {
        if (params_.align == TextAlign::Center) left += (params_.width - textWidth_) / 2;
        if (params_.align == TextAlign::Right) left += params_.width - textWidth_;
    }
    const double shownHeight = std::min(textHeight_, box.height());
    // A box that is too low cuts the text instead of squashing it: 60 units of text in a height of
    // 45 use the top 0.75 of the bitmap.
    const float v1 = textHeight_ > 0 ? static_cast<float>(shownHeight / textHeight_) : 1;
    const Bounds part = Bounds::of(left, box.yMin, left + textWidth_, box.yMin + shownHeight);
    auto drawAt = [&](double dy, Color color) {
        const draw::Rgba8 rgba = draw::toRgba8(color, alpha);
        const draw::Rgba8 corners[4] = {rgba, rgba, rgba, rgba};
        const Bounds moved = Bounds::of(part.xMin, part.yMin + dy, part.xMax, part.yMax + dy);
        draw::quad(context, world, moved, bitmap_.get(), blendMode(), 0, 0, 1, v1, corners);
    };
    // The two half-transparent copies are drawn first so that the text itself covers them.
    if (params_.embossed) {
        drawAt(1, Color{1, 1, 1, 0.5f * params_.color.a});
        drawAt(-1, Color{0, 0, 0, 0.5f * params_.color.a});
    }
    drawAt(0, params_.color);
}

}  // namespace platform
