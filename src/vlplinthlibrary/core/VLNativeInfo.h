// VLNativeInfo: device identifiers and the conversion of content coordinates
// and sizes to the native view system's units, through the maker's optional
// native plug-in "VLNNativeInfo" and with fallbacks of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/Plugins.h"

namespace vl {

class Context;

// The native plug-in's interface; operations it lacks answer nothing.
class VLNNativeInfoPlugin : public platform::Plugin {
public:
    std::string name() const override { return "VLNNativeInfo"; }
    virtual std::string getUserAgent() = 0;
    virtual std::optional<std::string> getAdvertisingId() { return std::nullopt; }
    virtual std::optional<std::string> getDeviceId() { return std::nullopt; }
    virtual std::optional<std::pair<double, double>> convertPlinthPointToNative(double, double) { return std::nullopt; }
    virtual std::optional<bool> hasAppInstalled(const std::string&) { return std::nullopt; }
};

// The display figures the conversions read.
struct NativeDisplayInfo {
    double contentScaleX = 1;  // content units per device pixel
    double contentScaleY = 1;
    double approximateDpi = 160;
    std::optional<std::string> systemDeviceId;  // the system's own identifier (iOS)
};

class VLNativeInfo {
public:
    static constexpr const char* kAndroidUserAgent =
        "Mozilla/5.0 (Linux; U; Android 2.2; en-us; Nexus One Build/FRF91) AppleWebKit/533.1 (KHTML, like Gecko) "
        "Version/4.0 Mobile Safari/533.1";
    static constexpr const char* kDefaultUserAgent =
        "Mozilla/5.0 (iPhone; U; CPU iPhone OS 4_2 like Mac OS X; en) AppleWebKit/533.17.9 (KHTML, like Gecko) "
        "Version/5.0.2 Mobile/8F190 Safari/6533.18.5";

    explicit VLNativeInfo(Context& context);

    // The module's load: takes the plug-in when there is one, else prints
    // "Plinth Enterprise: VLNNativeInfo missing.".
    void install(std::shared_ptr<VLNNativeInfoPlugin> plugin);
    void setDisplayInfo(NativeDisplayInfo info) { display_ = std::move(info); }

    std::string getUserAgent() const;
    std::optional<std::string> getAdvertisingId() const;
    std::optional<std::string> getDeviceId() const;
    std::pair<double, double> calculatePlinthToNativeScale() const;
    std::pair<double, double> convertPlinthSizeToNative(double width, double height) const;
    std::pair<double, double> convertPlinthPointToNative(double x, double y) const;
    bool hasAppInstalled(const std::string& bundleIdOrScheme) const;

private:
    Context& context_;
    std::shared_ptr<VLNNativeInfoPlugin> plugin_;
    NativeDisplayInfo display_;
};

}  // namespace vl
