// Text: renders the text with SDL2_ttf into a white bitmap, tinted when drawn.
#include "platform/display/Text.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/display/Fonts.h"

namespace platform {

Text::Text(Fonts& fonts, TextParams params) : fonts_(&fonts), params_(std::move(params)) {}

void Text::setText(std::string text) {
    if (text == params_.text) return;
    params_.text = std::move(text);
    dirty_ = true;
}

void Text::setFontSize(double size) {
    params_.fontSize = size;
    dirty_ = true;
}

void Text::setFont(std::string font) {
    params_.font = std::move(font);
    dirty_ = true;
}

void Text::setAlign(TextAlign align) {
    params_.align = align;
    dirty_ = true;
}

void Text::render() const {
    // Rendered again when the text changed or the window's scale did.
    if (!dirty_ && renderScale_ == fonts_->renderScale) return;
    dirty_ = false;
    bitmap_.reset();
    renderScale_ = fonts_->renderScale;
    const int pixelSize = static_cast<int>(std::lround(params_.fontSize * renderScale_));
    TTF_Font* font = fonts_->font(params_.font, pixelSize);
    textWidth_ = 0;
    textHeight_ = font != nullptr ? TTF_FontHeight(font) / renderScale_ : params_.fontSize;
    if (font == nullptr || params_.text.empty()) return;
    const int align = params_.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                      : params_.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_LEFT;
    TTF_SetFontWrappedAlign(font, align);
    // A narrower font wraps later on its glyphs: they are drawn squeezed.
    const double widthScale = fonts_->widthScale(params_.font);
    const Uint32 wrap = params_.width > 0 ? static_cast<Uint32>(params_.width * renderScale_ / widthScale) : 0;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, params_.text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    if (rendered == nullptr) return;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (converted == nullptr) return;
    textWidth_ = converted->w * widthScale / renderScale_;
    textHeight_ = converted->h / renderScale_;
    bitmap_ = std::make_shared<Bitmap>(converted, std::string());
}

double Text::width() const {
    if (params_.width > 0) return params_.width;
    render();
    return textWidth_;
}

double Text::linesWidth() const {
    render();
    return std::min(textWidth_, width());
}

double Text::height() const {
    if (params_.height > 0) return params_.height;
    render();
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
    if (params_.width > 0 && textWidth_ < params_.width) {
        if (params_.align == TextAlign::Center) left += (params_.width - textWidth_) / 2;
        if (params_.align == TextAlign::Right) left += params_.width - textWidth_;
    }
    const double shownHeight = std::min(textHeight_, box.height());
    const float v1 = textHeight_ > 0 ? static_cast<float>(shownHeight / textHeight_) : 1;
    const Bounds part = Bounds::of(left, box.yMin, left + textWidth_, box.yMin + shownHeight);
    auto drawAt = [&](double dy, Color color) {
        const draw::Rgba8 rgba = draw::toRgba8(color, alpha);
        const draw::Rgba8 corners[4] = {rgba, rgba, rgba, rgba};
        const Bounds moved = Bounds::of(part.xMin, part.yMin + dy, part.xMax, part.yMax + dy);
        draw::quad(context, world, moved, bitmap_.get(), blendMode(), 0, 0, 1, v1, corners);
    };
    if (params_.embossed) {
        drawAt(1, Color{1, 1, 1, 0.5f * params_.color.a});
        drawAt(-1, Color{0, 0, 0, 0.5f * params_.color.a});
    }
    drawAt(0, params_.color);
}

}  // namespace platform
