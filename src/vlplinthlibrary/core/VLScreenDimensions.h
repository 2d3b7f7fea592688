// VLScreenDimensions: the screen-geometry globals (the visible area in
// content units: centerX, screenWidth, screenTop, ...), recomputed at load and
// on every "resize" runtime event, and the display's content size as the rest
// of the library sees it (the visible size). Android immersive mode is kept on
// for Google-store builds that ask for it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Events.h"

namespace vl {

class Context;

// The platform display's own values.
struct DisplayValues {
    double contentCenterX = 240;
    double contentCenterY = 160;
    double screenOriginX = 0;
    double screenOriginY = 0;
    double contentWidth = 480;
    double contentHeight = 320;
};

// Letterbox scaling of a content area (by default the landscape 480 by 320)
// into a window of the given pixel size: the whole content area is visible and
// centred; a window of another shape shows more content units on one axis.
DisplayValues letterboxDisplay(double pixelWidth, double pixelHeight, double contentWidth = 480,
                               double contentHeight = 320);

struct ScreenGeometry {
    double centerX = 0, centerY = 0;
    double screenX = 0, screenLeft = 0, screenY = 0, screenTop = 0;
    double screenWidth = 0, screenHeight = 0;
    double screenRight = 0, screenBottom = 0;
    double screenFixedXZero = 0, screenFixedYZero = 0;
};

ScreenGeometry computeScreenGeometry(const DisplayValues& display, bool kindleFire);

class VLScreenDimensions {
public:
    using DisplaySource = std::function<DisplayValues()>;

    explicit VLScreenDimensions(Context& context);

    // The module's load: computes the geometry, listens to "resize" (and to
    // application resume for immersive mode).
    void install();
    void recompute();

    const ScreenGeometry& geometry() const { return geometry_; }
    // The display proxy's content size: the visible size.
    double contentWidth() const { return geometry_.screenWidth; }
    double contentHeight() const { return geometry_.screenHeight; }

    // Where the platform's display values come from; by default the last
    // window size of a "resize" event, letterboxed.
    void setDisplaySource(DisplaySource source) { source_ = std::move(source); }
    void setWindowPixels(double width, double height);
    // Values stored over the platform display's own (the debug overlay's
    // simulated navigation bar); absent shows the platform's value again.
    void setContentSizeOverride(std::optional<double> width, std::optional<double> height);
    DisplayValues platformDisplay() const;

    // Called after every recomputation on "resize", before the signal
    // {"VLScreenDimensionsChanged"} is posted on the notification center.
    void addChangeListener(std::function<void()> listener) { changeListeners_.push_back(std::move(listener)); }
    // Called to enter Android immersive mode ("androidSystemUiVisibility" = "immersiveSticky").
    void setImmersiveHandler(std::function<void()> handler) { immersive_ = std::move(handler); }
    bool immersiveApplies() const;
    int immersiveEntries() const { return immersiveEntries_; }

private:
    void onResize();
    void enterImmersive();

    Context& context_;
    DisplaySource source_;
    double pixelWidth_ = 960;
    double pixelHeight_ = 640;
    std::optional<double> widthOverride_;
    std::optional<double> heightOverride_;
    ScreenGeometry geometry_;
    std::vector<std::function<void()>> changeListeners_;
    std::function<void()> immersive_;
    int immersiveEntries_ = 0;
    platform::ScopedListener resizeListener_;
    platform::ScopedListener systemListener_;
};

}  // namespace vl
