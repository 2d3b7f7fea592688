// VLScreenDimensions: screen geometry from the display values.
#include "vlplinthlibrary/core/VLScreenDimensions.h"

#include "platform/display/ContentScaling.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLOld.h"

namespace vl {

// Builds the display values for a window. The content size and centre follow from the arguments
// alone; the window's pixel size affects just the screen origins.
DisplayValues letterboxDisplay(double pixelWidth, double pixelHeight, double contentWidth, double contentHeight) {
    DisplayValues display;
    display.contentWidth = contentWidth;
    display.contentHeight = contentHeight;
    display.contentCenterX = contentWidth / 2;
    display.contentCenterY = contentHeight / 2;
    // Without a usable pixel size the origins stay 0, so the visible area equals the content area.
    if (pixelWidth <= 0 || pixelHeight <= 0) return display;
    // The platform's own letterbox, for a content area given as it is seen.
    platform::ContentSettings settings;
    settings.landscape = contentWidth > contentHeight;
    // The settings take the short side as width and the long side as height for landscape content:
    // 480 by 320 is passed as width 320, height 480 with landscape set.
    settings.width = settings.landscape ? contentHeight : contentWidth;
    settings.height = settings.landscape ? contentWidth : contentHeight;
    platform::ContentScaling scaling(settings);
    scaling.resize(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
    display.screenOriginX = scaling.screenOriginX();
    display.screenOriginY = scaling.screenOriginY();
    return display;
}

// Derives the visible area from the display values. A negative origin means that more than the
// content is visible: content width 480 with origin -40 gives screenWidth 560, from left -40 to
// right 520.
ScreenGeometry computeScreenGeometry(const DisplayValues& display, bool kindleFire) {
    ScreenGeometry g;
    g.centerX = display.contentCenterX;
    // On a Kindle Fire the visible height loses 10 units at the bottom while the top stays. The
    // centre moves up by half of that: for content height 320 with origin 0, the height is 310 and
    // the centre 155.
    g.centerY = display.contentCenterY - (kindleFire ? 5 : 0);
    g.screenX = g.screenLeft = display.screenOriginX;
    g.screenY = g.screenTop = display.screenOriginY;
    g.screenWidth = display.contentWidth - 2 * display.screenOriginX;
    g.screenHeight = display.contentHeight - 2 * display.screenOriginY - (kindleFire ? 10 : 0);
    g.screenRight = g.screenLeft + g.screenWidth;
    g.screenBottom = g.screenTop + g.screenHeight;
    // A square screen counts as portrait.
    const bool landscape = g.screenHeight < g.screenWidth;
    const double referenceWidth = landscape ? 480 : 320;
    const double referenceHeight = landscape ? 320 : 480;
    // The fixed zero point is the top left corner of a 480 by 320 box, or 320 by 480 in portrait,
    // centred on the screen. Positions counted from it keep their distance to the centre on any
    // screen shape.
    g.screenFixedXZero = g.centerX - referenceWidth / 2;
    g.screenFixedYZero = g.centerY - referenceHeight / 2;
    return g;
}

VLScreenDimensions::VLScreenDimensions(Context& context) : context_(context) {}

// Both listeners and the display function given to VLOld capture this, so the object has to stay
// at its address while they are in use. The geometry is computed before the resize listener is
// added, so it is available without waiting for an event.
void VLScreenDimensions::install() {
    context_.get<VLOld>().display = [this] { return platformDisplay(); };
    recompute();
    platform::EventDispatcher& events = context_.runtime().events();
    resizeListener_ = platform::ScopedListener(events, events.addListener("resize", [this](const platform::Event& event) {
        // An event without two numeric sizes still leads to a recomputation, using the last known
        // pixel size or the display source.
        if (event.data.is_object() && event.data.contains("width") && event.data.contains("height") &&
            event.data["width"].is_number() && event.data["height"].is_number()) {
            pixelWidth_ = event.data["width"].get<double>();
            pixelHeight_ = event.data["height"].get<double>();
        }
        onResize();
    }));
    systemListener_ = platform::ScopedListener(events, events.addListener("system", [this](const platform::Event& event) {
        if (event.data.value("type", "") == platform::system_event::kResume) enterImmersive();
    }));
    enterImmersive();
}

// Just stores the size; the geometry stays as it was until recompute or the next resize event. The
// same goes for setContentSizeOverride.
void VLScreenDimensions::setWindowPixels(double width, double height) {
    pixelWidth_ = width;
    pixelHeight_ = height;
}

void VLScreenDimensions::setContentSizeOverride(std::optional<double> width, std::optional<double> height) {
    widthOverride_ = width;
    heightOverride_ = height;
}

// The window pixels count only while no display source is set. The overrides replace the content
// size but leave centre and origins alone: overriding a height of 320 with 300 gives a
// screenHeight of 300 at origin 0, while centerY remains 160.
DisplayValues VLScreenDimensions::platformDisplay() const {
    DisplayValues display = source_ ? source_() : letterboxDisplay(pixelWidth_, pixelHeight_);
    if (widthOverride_) display.contentWidth = *widthOverride_;
    if (heightOverride_) display.contentHeight = *heightOverride_;
    return display;
}

void VLScreenDimensions::recompute() {
    // The screen is measured before the device description exists: read the
    // model from the system information then.
    std::string model;
    if (const auto* device = context_.find<VLDevices>()) {
        model = device->model;
    } else if (const auto* system = context_.find<DeviceSystemInfo>()) {
        model = system->model;
    }
    // Without either source of the model the string is empty, and the Kindle Fire correction is
    // not applied.
    geometry_ = computeScreenGeometry(platformDisplay(), model == "Kindle Fire");
}

void VLScreenDimensions::onResize() {
    // The geometry is renewed first, so that the listeners and the receivers of the signal read
    // the new values.
    recompute();
    for (size_t i = 0; i < changeListeners_.size(); ++i) changeListeners_[i]();
    context_.get<VLNotification>().notify({"VLScreenDimensionsChanged"});
    enterImmersive();
}

bool VLScreenDimensions::immersiveApplies() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->store && root->store->isSet("google") && root->configVL.forceImmersive;
}

void VLScreenDimensions::enterImmersive() {
    if (!immersiveApplies()) return;
    // Counts each entry that applies, whether or not a handler is set.
    ++immersiveEntries_;
    if (immersive_) immersive_();
}

}  // namespace vl
