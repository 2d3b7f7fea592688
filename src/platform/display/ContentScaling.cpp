// ContentScaling: letterbox geometry.
#include "platform/display/ContentScaling.h"

#include <algorithm>

namespace platform {

void ContentScaling::resize(int pixelWidth, int pixelHeight) {
    // At least 1, so the scale stays above zero and can be divided by.
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
    // The tighter side decides: 1920 x 1080 over 480 x 320 gives min(4, 3.375) = 3.375, with
    // originX_ near -44.4 and originY_ 0.
    scale_ = std::min(pixelWidth_ / contentWidth(), pixelHeight_ / contentHeight());
    // Centred: the margins split evenly on both sides.
    originX_ = -(pixelWidth_ / scale_ - contentWidth()) / 2;
    originY_ = -(pixelHeight_ / scale_ - contentHeight()) / 2;
}

const char* ContentScaling::imageSuffix() const {
    // The larger threshold is tested first, since a scale that reaches it normally passes the
    // smaller one too.
    if (scale_ >= settings_.ipadhdScale) return "-ipadhd";
    if (scale_ >= settings_.ipadScale) return "-ipad";
    return "";
}

}  // namespace platform
