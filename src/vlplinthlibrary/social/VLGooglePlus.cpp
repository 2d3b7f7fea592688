// VLGooglePlus: the variant choice and the three button variants.
#include "vlplinthlibrary/social/VLGooglePlus.h"

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"
#include "vlplinthlibrary/core/VLRequire.h"

namespace vl {

using json = nlohmann::json;

// Until load() runs the variant is NoOp, so asking for a button gives null and draws nothing.
VLGooglePlus::VLGooglePlus(Context& context) : context_(context) {}

VLGooglePlus::~VLGooglePlus() { removePlaceholder(); }

// An unknown annotation type falls back to none and an unknown size to standard, which keeps both
// indexes inside the tables. For example, size 7 with annotation 1 reads row 1, column 3 and gives
// 70 by 24 scaled up to the standard 106 by 24.
std::pair<double, double> VLGooglePlus::buttonSize(int size, int annotationType) {
    // Rows: annotation none, bubble, inline; columns: small, medium, tall, standard.
    static constexpr double widths[3][4] = {{24, 32, 50, 38}, {70, 90, 50, 106}, {450, 450, 450, 450}};
    static constexpr double heights[3][4] = {{15, 20, 20, 24}, {15, 20, 60, 24}, {15, 20, 20, 24}};
    const int row = annotationType >= 0 && annotationType <= 2 ? annotationType : AnnotationTypeNone;
    const int column = size >= 0 && size <= 3 ? size : ButtonSizeStandard;
    return {widths[row][column], heights[row][column]};
}

// Decides in order: without the google store, only a debug build on a simulator or Android gets
// beyond NoOp; next, a missing plug-in gives the placeholder; with the plug-in, debug gives
// Combined and otherwise Native. So a debug run on a simulator without the plug-in shows the
// rectangle.
void VLGooglePlus::load() {
    auto& logger = context_.get<VLLogger>();
    // The cast gives null for a plug-in of another type, which is then handled as missing.
    plugin_ = std::dynamic_pointer_cast<VLNGooglePlusPlugin>(
        context_.get<VLNativePluginLoader>().findQuietly("VLNGooglePlus"));
    if (!plugin_) logger.printLine("Plinth Enterprise: VLNGooglePlus missing.");
    const auto* root = context_.find<VLConfigRoot>();
    const bool google = root != nullptr && root->store && root->store->isSet("google");
    const bool debug = root != nullptr && root->configVL.debug;
    const auto* devices = context_.find<VLDevices>();
    const bool simulatorOrAndroid = devices != nullptr && (devices->simulator || devices->android);
    if (!google && (!debug || !simulatorOrAndroid)) {
        variant_ = Variant::NoOp;
    } else if (!plugin_) {
        variant_ = Variant::Placeholder;
        logger.printLine("VLGooglePlus: using DummyModule");
    } else {
        variant_ = debug ? Variant::Combined : Variant::Native;
        const std::string bundle = root != nullptr ? root->configVL.androidBundle : std::string();
        logger.printLine(fmt::format("VLGooglePlus: using NativeModule with bundle '{}'", bundle));
        // Reached only in the two variants that call the plug-in, and before either can ask it for
        // a button.
        plugin_->init(bundle);
    }
}

// Only Native passes on the plug-in's answer. Combined makes both buttons but returns null, so its
// caller gets no handle to the native one.
json VLGooglePlus::newPlusOneButton(double x, double y, int size, int annotationType, double anchorX, double anchorY) {
    switch (variant_) {
        case Variant::NoOp: return nullptr;
        case Variant::Placeholder: placeholderButton(x, y, size, annotationType, anchorX, anchorY); return nullptr;
        case Variant::Native: return nativeButton(x, y, size, annotationType, anchorX, anchorY);
        case Variant::Combined:
            nativeButton(x, y, size, annotationType, anchorX, anchorY);
            placeholderButton(x, y, size, annotationType, anchorX, anchorY);
            return nullptr;
    }
    return nullptr;
}

void VLGooglePlus::removePlusOneButton() {
    if ((variant_ == Variant::Native || variant_ == Variant::Combined) && plugin_) plugin_->removePlusOneButton();
    if (variant_ == Variant::Placeholder || variant_ == Variant::Combined) removePlaceholder();
}

// The given point is where the anchor lies, while the plug-in wants the top-left corner, so the
// anchor's share of the size is subtracted after conversion to native coordinates.
json VLGooglePlus::nativeButton(double x, double y, int size, int annotationType, double anchorX, double anchorY) {
    if (!plugin_) return nullptr;
    const auto* device = context_.find<platform::DeviceInfo>();
    // 160 dpi counts as scale 1, and so does an unknown density. At 320 dpi the scale is 2, so a
    // standard button 38 wide with anchorX 0.5 moves 0.5 * 38 * 2 = 38 native units to the left.
    const double scale = (device != nullptr && device->approximateDpi > 0 ? device->approximateDpi : 160) / 160.0;
    auto& nativeInfo = context_.get<VLNativeInfo>();
    auto [nativeX, nativeY] = nativeInfo.convertPlinthPointToNative(x, y);
    const auto [width, height] = buttonSize(size, annotationType);
    nativeX -= anchorX * width * scale;
    nativeY -= anchorY * height * scale;
    return plugin_->createPlusOneButton(nativeX, nativeY, size, annotationType);
}

void VLGooglePlus::placeholderButton(double x, double y, int size, int annotationType, double anchorX, double anchorY) {
    // Done before the display is looked up, so at most one placeholder exists and the old one goes
    // even when no new one can be drawn.
    removePlaceholder();
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) return;
    const auto [scaleX, scaleY] = context_.get<VLNativeInfo>().calculatePlinthToNativeScale();
    const auto [width, height] = buttonSize(size, annotationType);
    placeholder_ = platform::Rect::create(width * scaleX, height * scaleY);
    // With the rectangle's own anchors at 0 its position means the top-left corner; the caller's
    // anchor is worked into the position below and would otherwise count twice.
    placeholder_->setAnchorX(0);
    placeholder_->setAnchorY(0);
    placeholder_->setPosition(x - anchorX * width * scaleX, y - anchorY * height * scaleY);
    placeholder_->setFillColor(platform::Color{1, 0, 0, 1});
    display->stage().insert(placeholder_);
}

// Takes the rectangle off its parent before dropping the pointer, as the stage was given it too.
// Calling it with nothing shown does nothing.
void VLGooglePlus::removePlaceholder() {
    if (placeholder_) placeholder_->removeSelf();
    placeholder_.reset();
}

}  // namespace vl
