// VLNativeInfo: plug-in answers and their fallbacks.
#include "vlplinthlibrary/core/VLNativeInfo.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// Answers questions about the device and converts content units to native ones, asking the plug-in
// first and falling back to device flags and display figures. Without a VLDevices service the
// flags take their default values. The fallbacks depend on the figures given to setDisplayInfo, so
// these should be set before converting.
VLDevices deviceOf(Context& context) {
    const auto* device = context.find<VLDevices>();
    return device ? *device : VLDevices{};
}

}  // namespace

VLNativeInfo::VLNativeInfo(Context& context) : context_(context) {}

void VLNativeInfo::install(std::shared_ptr<VLNNativeInfoPlugin> plugin) {
    plugin_ = std::move(plugin);
    // A null plug-in is accepted: the message is printed and the other methods use their
    // fallbacks.
    if (!plugin_) context_.get<VLLogger>().printLine("Plinth Enterprise: VLNNativeInfo missing.");
}

std::string VLNativeInfo::getUserAgent() const {
    if (!plugin_) return kDefaultUserAgent;
    std::string agent = plugin_->getUserAgent();
    if (!agent.empty()) return agent;
    return deviceOf(context_).android ? kAndroidUserAgent : kDefaultUserAgent;
}

std::optional<std::string> VLNativeInfo::getAdvertisingId() const {
    return plugin_ ? plugin_->getAdvertisingId() : std::nullopt;
}

std::optional<std::string> VLNativeInfo::getDeviceId() const {
    // An installed plug-in has the last word, even when it answers nothing.
    if (plugin_) return plugin_->getDeviceId();
    return deviceOf(context_).ios ? display_.systemDeviceId : std::nullopt;
}

std::pair<double, double> VLNativeInfo::calculatePlinthToNativeScale() const {
    const VLDevices device = deviceOf(context_);
    double scaleX = 1, scaleY = 1;
    // On an iOS device not marked as a tablet both factors stay 1.
    if (device.tablet || !device.ios) {
        scaleX = display_.contentScaleX;
        scaleY = display_.contentScaleY;
    }
    // Only the horizontal scale is tested, but both factors double: 0.25 becomes 0.5.
    if (device.iPad && display_.contentScaleX < 0.3) {
        scaleX *= 2;
        scaleY *= 2;
    }
    if (device.android) {
        scaleX *= display_.approximateDpi / 160;
        scaleY *= display_.approximateDpi / 160;
    }
    return {scaleX, scaleY};
}

std::pair<double, double> VLNativeInfo::convertPlinthSizeToNative(double width, double height) const {
    if (deviceOf(context_).winphone) return {width, height};
    auto [scaleX, scaleY] = calculatePlinthToNativeScale();
    return {width * scaleX, height * scaleY};
}

std::pair<double, double> VLNativeInfo::convertPlinthPointToNative(double x, double y) const {
    if (plugin_) {
        // The plug-in's default implementation answers nothing, which leads to the calculation
        // below.
        if (auto converted = plugin_->convertPlinthPointToNative(x, y)) return *converted;
    }
    auto [scaleX, scaleY] = calculatePlinthToNativeScale();
    ScreenGeometry geometry;
    if (const auto* screen = context_.find<VLScreenDimensions>()) geometry = screen->geometry();
    return {(x - geometry.screenLeft) / scaleX, (y - geometry.screenTop) / scaleY};
}

bool VLNativeInfo::hasAppInstalled(const std::string& bundleIdOrScheme) const {
    if (!plugin_) return false;
    // An unknown answer also becomes false, so false does not prove the app is absent.
    return plugin_->hasAppInstalled(bundleIdOrScheme).value_or(false);
}

}  // namespace vl
