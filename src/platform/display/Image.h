// Image: a bitmap (or one rectangle of it) shown at a given size, optionally
// tinted. Images of sheet frames and sprites build on it.
#pragma once

#include <array>
#include <memory>

#include "platform/display/DisplayObject.h"

namespace platform {

class Image : public DisplayObject {
public:
    // The whole bitmap at `width` x `height` content units.
    static std::shared_ptr<Image> create(std::shared_ptr<const Bitmap> bitmap, double width, double height);
    // A part of the bitmap: texture coordinates from (u0, v0) to (u1, v1), 0 to 1.
    Image(std::shared_ptr<const Bitmap> bitmap, double width, double height, float u0 = 0, float v0 = 0,
          float u1 = 1, float v1 = 1);

    double width() const override { return width_; }
    void setWidth(double value) override { width_ = value; }
    double height() const override { return height_; }
    void setHeight(double value) override { height_ = value; }
    void setFillColor(Color tint) override { tint_ = tint; }
    Color tint() const { return tint_; }
    const std::shared_ptr<const Bitmap>& bitmap() const { return bitmap_; }
    // The part of the bitmap shown, in texture coordinates (0 to 1): u0, v0, u1, v1.
    std::array<float, 4> textureRect() const { return {u0_, v0_, u1_, v1_}; }
    // What the image keeps alive while it exists (the sheet it comes from).
    std::shared_ptr<const void> keepAlive;

    Bounds localBounds() const override { return anchoredBox(width(), height()); }
    void draw(DrawContext& context, const Matrix& world, float parentAlpha) const override;
    void collectBitmaps(BitmapList& into) const override {
        if (bitmap_) into.push_back(bitmap_);
    }

protected:
    // Draws `part` (a box in local coordinates) with the given texture coordinates.
    void drawTexture(DrawContext& context, const Matrix& world, float parentAlpha, const Bitmap* bitmap,
                     const Bounds& part, float u0, float v0, float u1, float v1) const;

    std::shared_ptr<const Bitmap> bitmap_;
    double width_, height_;
    float u0_, v0_, u1_, v1_;
    Color tint_{1, 1, 1, 1};
};

}  // namespace platform
