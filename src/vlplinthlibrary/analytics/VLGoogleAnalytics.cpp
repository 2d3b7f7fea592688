// VLGoogleAnalytics: forwarding of the tracker operations to the plug-in.
#include "vlplinthlibrary/analytics/VLGoogleAnalytics.h"

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {

// Hands tracker operations to one native plug-in, chosen in the constructor by the store of the
// build. Each method puts its arguments into a JSON array in the order of its parameters, and the
// two arg() helpers turn an absent value into null so that the later ones keep their place. Apart
// from isDryRunEnabled(), the plug-in's answers are dropped.
nlohmann::json arg(const OptText& text) { return text ? nlohmann::json(*text) : nlohmann::json(); }
nlohmann::json arg(OptNumber number) { return number ? nlohmann::json(*number) : nlohmann::json(); }

// Without a configuration root or a store in it the answer is false, so the constructor takes the
// standard plug-in.
bool microsoftBuild(Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root != nullptr && root->store && root->store->isSet("microsoft");
}

}  // namespace

// The choice is made once; both trackers then receive the same operation names through plugin_, so
// no other method needs to know the platform.
VLGoogleAnalytics::VLGoogleAnalytics(Context& context) {
    if (microsoftBuild(context)) {
        plugin_ = NativePlugin::findBridge(context, kSecondPlatformTracker, NativePlugin::bridgePath(context, "VLGAWrapper"));
    } else {
        plugin_ = NativePlugin::find(context, kPluginName, true);
    }
}

void VLGoogleAnalytics::newTracker(const std::string& propertyId) { plugin_.call("newTracker", nlohmann::json::array({propertyId})); }
void VLGoogleAnalytics::setScreenName(const std::string& screenName) { plugin_.call("setScreenName", nlohmann::json::array({screenName})); }
void VLGoogleAnalytics::sendViewHit() { plugin_.call("sendViewHit"); }
void VLGoogleAnalytics::dispatchLocalHits() { plugin_.call("dispatchLocalHits"); }

// An empty result means the plug-in gave no boolean answer, which is different from a dry run that
// is switched off.
std::optional<bool> VLGoogleAnalytics::isDryRunEnabled() {
    nlohmann::json answer = plugin_.call("isDryRunEnabled");
    if (answer.is_boolean()) return answer.get<bool>();
    return std::nullopt;
}

// These settings are passed on without a range check.
void VLGoogleAnalytics::setDryRun(bool enabled) { plugin_.call("setDryRun", nlohmann::json::array({enabled})); }
void VLGoogleAnalytics::setLocalDispatchPeriod(double seconds) { plugin_.call("setLocalDispatchPeriod", nlohmann::json::array({seconds})); }
void VLGoogleAnalytics::setAppOptOut(bool optOut) { plugin_.call("setAppOptOut", nlohmann::json::array({optOut})); }
void VLGoogleAnalytics::setSampleRate(double sampleRate) { plugin_.call("setSampleRate", nlohmann::json::array({sampleRate})); }
void VLGoogleAnalytics::setSessionTimeout(double timeout) { plugin_.call("setSessionTimeout", nlohmann::json::array({timeout})); }

void VLGoogleAnalytics::sendSocialHit(const OptText& network, const OptText& action, const OptText& target) {
    plugin_.call("sendSocialHit", nlohmann::json::array({arg(network), arg(action), arg(target)}));
}

// The value comes second here but last in sendEventHit(), and the plug-in reads arguments by
// position, so the two orders must not be mixed up.
void VLGoogleAnalytics::sendTimingHit(const OptText& category, OptNumber value, const OptText& name,
                                      const OptText& label) {
    plugin_.call("sendTimingHit", nlohmann::json::array({arg(category), arg(value), arg(name), arg(label)}));
}

void VLGoogleAnalytics::sendEventHit(const OptText& category, const OptText& action, const OptText& label,
                                     OptNumber value) {
    // Example: category "shop", action "buy", no label and value 3 are sent as ["shop", "buy",
    // null, 3.0]. Leaving the label out instead would move the value into its place.
    plugin_.call("sendEventHit", nlohmann::json::array({arg(category), arg(action), arg(label), arg(value)}));
}

// The product id is required, while price and currency may be absent and are then sent as null.
void VLGoogleAnalytics::sendPurchaseHit(const std::string& productId, OptNumber price, const OptText& currencyCode) {
    plugin_.call("sendPurchaseHit", nlohmann::json::array({productId, arg(price), arg(currencyCode)}));
}

void VLGoogleAnalytics::sendErrorHit(const std::string& description) { plugin_.call("sendErrorHit", nlohmann::json::array({description})); }

}  // namespace vl
