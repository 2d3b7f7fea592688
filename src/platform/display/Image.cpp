// Image: a textured quad with a tint.
#include "platform/display/Image.h"

namespace platform {

std::shared_ptr<Image> Image::create(std::shared_ptr<const Bitmap> bitmap, double width, double height) {
    return makePooled<Image>(std::move(bitmap), width, height);
}

Image::Image(std::shared_ptr<const Bitmap> bitmap, double width, double height, float u0, float v0, float u1,
             float v1)
    : bitmap_(std::move(bitmap)), width_(width), height_(height), u0_(u0), v0_(v0), u1_(u1), v1_(v1) {}

// Multiplies the image's alpha with that of its parents and gives all four corners the same
// colour, so the tint is even. Without a bitmap, or with a resulting alpha of 0, no quad is
// issued.
void Image::drawTexture(DrawContext& context, const Matrix& world, float parentAlpha, const Bitmap* bitmap,
                        const Bounds& part, float u0, float v0, float u1, float v1) const {
    if (bitmap == nullptr) return;
    const draw::Rgba8 color = draw::toRgba8(tint_, parentAlpha * static_cast<float>(alpha()));
    if (color.a == 0) return;
    const draw::Rgba8 corners[4] = {color, color, color, color};
    draw::quad(context, world, part, bitmap, blendMode(), u0, v0, u1, v1, corners);
}

// The box is worked out from the current size and anchor at each draw, so setWidth() and
// setHeight() stretch the same texture part.
void Image::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    drawTexture(context, world, parentAlpha, bitmap_.get(), localBounds(), u0_, v0_, u1_, v1_);
}

}  // namespace platform
