// VLAppTracker: reports the install and every store purchase to the
// install-attribution service through the native plug-in "VLNAppTracker".
// The developer key is a setting of the build (the configuration VLAppTrackerConfig,
// "developerKey"); debug builds never talk to the service.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace vl {

class Context;

class VLAppTracker {
public:
    static constexpr const char* kPluginName = "VLNAppTracker";
    static constexpr const char* kConfigName = "VLAppTrackerConfig";
    static constexpr size_t kProductIdLimit = 45;

    // Starts the plug-in with the key and the store's application id.
    explicit VLAppTracker(Context& context);

    // The plug-in's answer; false in debug builds and without the plug-in.
    nlohmann::json logPurchase(const std::string& productId, std::optional<double> price,
                               const std::string& currencyCode);
    // Without "<bundleId>." anywhere, then its last 45 characters.
    static std::string shortenedProductId(const std::string& productId, const std::string& bundleId);

private:
    bool debugBuild() const;

    Context& context_;
    NativePlugin plugin_;
};

}  // namespace vl
