// Text: a text drawn with SDL2_ttf in a system font or a font file, at a size
// in content units, on one line or wrapped in a box of a given width (and
// clipped to a given height), aligned left, centre or right, in a colour,
// optionally embossed. Its size comes from the font's metrics; its pixels are
// drawn only when it is shown, and again only when it changed.
#pragma once

#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

struct _TTF_Font;

namespace platform {

class Fonts;

enum class TextAlign { Left, Center, Right };

struct TextParams {
    std::string text;
    std::string font;   // a font file (resource-relative or absolute), or "" / Fonts::kSystemFont
    double fontSize = 14;
    double width = 0;   // 0: one line as wide as the text; otherwise wrap at this width
    double height = 0;  // 0: as high as the wrapped text; otherwise this high, clipped
    TextAlign align = TextAlign::Left;
    Color color{1, 1, 1, 1};
    bool embossed = false;
};

class Text : public DisplayObject {
public:
    Text(Fonts& fonts, TextParams params);

    const std::string& text() const { return params_.text; }
    void setText(std::string text);
    double fontSize() const { return params_.fontSize; }
    void setFontSize(double size);
    void setFont(std::string font);
    void setAlign(TextAlign align);
    void setFillColor(Color color) override { params_.color = color; }
    Color color() const { return params_.color; }
    void setEmbossed(bool embossed) { params_.embossed = embossed; }
    const TextParams& params() const { return params_; }

    double width() const override;
    double height() const override;
    // The width the drawn lines take: a wrapping box's lines may end short of it.
    double linesWidth() const;
    Bounds localBounds() const override { return anchoredBox(width(), height()); }
    void draw(DrawContext& context, const Matrix& world, float parentAlpha) const override;
    std::optional<double> readProperty(Property property) const override;
    bool writeProperty(Property property, double value) override;

private:
    void changed();
    void findFont() const;
    int wrapPixels() const;
    void measure() const;
    void render() const;

    Fonts* fonts_;
    TextParams params_;
    mutable _TTF_Font* font_ = nullptr;  // owned by fonts_
    mutable double fontScale_ = 0;       // the render scale font_ was found for (0: none yet)
    mutable double widthScale_ = 1;
    mutable bool measured_ = false;
    mutable double measuredScale_ = 0;
    mutable double textWidth_ = 0, textHeight_ = 0;  // content units
    mutable std::shared_ptr<const Bitmap> bitmap_;
    mutable bool rendered_ = false;
    mutable double renderScale_ = 0;  // bitmap pixels per content unit
};

}  // namespace platform
