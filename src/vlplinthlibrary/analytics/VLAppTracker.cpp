// VLAppTracker: start and purchase reports of the attribution plug-in.
#include "vlplinthlibrary/analytics/VLAppTracker.h"

#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

using json = nlohmann::json;

// Starts the plug-in once, at construction. In a debug build, or when the plug-in is unavailable,
// "init" is not sent.
VLAppTracker::VLAppTracker(Context& context) : context_(context) {
    plugin_ = NativePlugin::find(context, kPluginName, false);
    if (!plugin_.available() || debugBuild()) return;
    const json config = configurationModule(context, kConfigName);
    // The object check comes first because value() throws on any other JSON type. A missing key
    // becomes null and still holds its place in the argument list.
    const json key = config.is_object() ? config.value("developerKey", json()) : json();
    const auto* root = context.find<VLConfigRoot>();
    plugin_.call("init", json::array({key, root ? root->configVL.appstoreID : std::string()}));
}

// A context without a VLConfigRoot counts as a release build.
bool VLAppTracker::debugBuild() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

// Cuts out each "bundleId." and then keeps the tail: "org.demo.coins5" with bundle "org.demo"
// gives "coins5".
std::string VLAppTracker::shortenedProductId(const std::string& productId, const std::string& bundleId) {
    // One pass over the id: a join of what is left is never searched again.
    std::string rest;
    const std::string prefix = bundleId + ".";
    size_t from = 0;
    // An empty bundle id would make the prefix "." and strip every dot from the product id.
    if (!bundleId.empty()) {
        for (size_t at; (at = productId.find(prefix, from)) != std::string::npos; from = at + prefix.size()) {
            rest.append(productId, from, at - from);
        }
    }
    rest.append(productId, from, std::string::npos);
    // Cuts from the front, since the end of an id is what tells products apart.
    return rest.size() > kProductIdLimit ? rest.substr(rest.size() - kProductIdLimit) : rest;
}

json VLAppTracker::logPurchase(const std::string& productId, std::optional<double> price,
                               const std::string& currencyCode) {
    // False here means nothing was sent; otherwise the plug-in's own answer is returned.
    if (debugBuild() || !plugin_.available()) return false;
    const auto* build = context_.find<VLBuildSettingsInfo>();
    const std::string bundleId = build && build->bundleId ? *build->bundleId : std::string();
    // An unknown price goes out as null, which keeps it distinct from a price of 0.
    return plugin_.call("logPurchase", json::array({shortenedProductId(productId, bundleId),
                                                    price ? json(*price) : json(), currencyCode}));
}

}  // namespace vl
