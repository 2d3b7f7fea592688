// ContentScaling: the "letterbox" mapping of the 320 x 480 content area onto
// the window. The game is landscape, so the content area is 480 wide and 320
// high; it is scaled uniformly to fit, centred, and the screen beyond it (on
// wider or taller windows) is still visible: screenOriginX/Y and the actual
// content width/height give the visible area in content units.
#pragma once

#include "platform/display/Geometry.h"

namespace platform {

struct ContentSettings {
    double width = 320;   // portrait width of the content area
    double height = 480;  // portrait height
    bool landscape = true;
    // Image variants: "-ipad" from this scale, "-ipadhd" from the next.
    double ipadScale = 1.5;
    double ipadhdScale = 4;
};

class ContentScaling {
public:
    explicit ContentScaling(ContentSettings settings = {}) : settings_(settings) { resize(contentWidth(), contentHeight()); }

    // The window now has `pixelWidth` x `pixelHeight` pixels.
    void resize(int pixelWidth, int pixelHeight);

    // Content area size in content units (480 x 320 in landscape).
    double contentWidth() const { return settings_.landscape ? settings_.height : settings_.width; }
    double contentHeight() const { return settings_.landscape ? settings_.width : settings_.height; }
    // Pixels per content unit.
    double scale() const { return scale_; }
    // Visible area in content units: origin (may be negative) and size.
    double screenOriginX() const { return originX_; }
    double screenOriginY() const { return originY_; }
    double actualContentWidth() const { return pixelWidth_ / scale_; }
    double actualContentHeight() const { return pixelHeight_ / scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Content units to window pixels, and back.
    Matrix toPixels() const { return Matrix{scale_, 0, 0, scale_, -originX_ * scale_, -originY_ * scale_}; }
    Point pixelToContent(double px, double py) const { return Point{px / scale_ + originX_, py / scale_ + originY_}; }
    // The file-name suffix of the image variant for the current scale ("", "-ipad", "-ipadhd").
    const char* imageSuffix() const;
    const ContentSettings& settings() const { return settings_; }

private:
    ContentSettings settings_;
    int pixelWidth_ = 480, pixelHeight_ = 320;
    double scale_ = 1, originX_ = 0, originY_ = 0;
};

}  // namespace platform
