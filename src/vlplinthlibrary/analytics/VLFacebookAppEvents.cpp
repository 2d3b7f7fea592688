// VLFacebookAppEvents: events, purchases and the install's deferred link.
#include "vlplinthlibrary/analytics/VLFacebookAppEvents.h"

#include "platform/Json.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"

namespace vl {

using json = nlohmann::json;

// Passes events and purchases to the app-events plug-in and logs the install's deferred link as an
// analytics event. load() must run first: it fetches the plug-in, starts it and adds this object
// to VLAnalytics. The link arrives later through a callback, is split by attributionOf() and goes
// out through VLAnalytics, not straight to the plug-in.
VLFacebookAppEvents::VLFacebookAppEvents(Context& context) : context_(context) {}

// The link callback holds just a weak reference to this flag, so once destruction has begun it
// finds false or nothing and leaves the object alone.
VLFacebookAppEvents::~VLFacebookAppEvents() { *alive_ = false; }

void VLFacebookAppEvents::load() {
    // The social-network client first: it sets itself up (a missing one is a reported load).
    const auto* root = context_.find<VLConfigRoot>();
    context_.get<VLRequire>().require((root ? root->configVL.libPath : std::string("vlplinthlibrary.")) + "VLFB");
    plugin_ = NativePlugin::load(context_, kPluginName, {"start", "logPurchase", "fetchDeferredAppLink", "track"}, true);
    plugin_.call("start");
    std::weak_ptr<bool> alive = alive_;
    // Set before the fetch below, so that the answer finds its handler in place.
    plugin_.setCallback("deferredAppLink", [this, alive](const json& link) {
        if (auto living = alive.lock(); living && *living) onDeferredLink(link);
    });
    plugin_.call("fetchDeferredAppLink");
    // shared_from_this() throws std::bad_weak_ptr if no shared_ptr owns the object.
    context_.get<VLAnalytics>().addModule(shared_from_this());
}

std::string VLFacebookAppEvents::encodeParameters(const json& parameters) {
    if (parameters.is_null()) return "{}";
    if (!parameters.is_object()) throw Error("parameters must be nil or a table");
    // Nested objects, arrays and null values are refused: {"level": 3} passes, {"level": null}
    // throws.
    for (const auto& [key, value] : parameters.items()) {
        if (!value.is_number() && !value.is_string() && !value.is_boolean()) {
            throw Error(std::string("parameters contents must be {number,string,boolean}, not ") + tagTypeName(value));
        }
    }
    return parameters.empty() ? "{}" : platform::encodeJson(parameters);
}

void VLFacebookAppEvents::track(const std::string& eventName, json& parameters) {
    const auto* root = context_.find<VLConfigRoot>();
    // Returns before the parameters are checked, so a bad value throws in release builds but not
    // in debug builds. logPurchase() has no such exit.
    if (root != nullptr && root->configVL.debug) return;
    plugin_.call("track", json::array({eventName, encodeParameters(parameters)}));
}

void VLFacebookAppEvents::logPurchase(const std::string& productId, std::optional<double> price,
                                      const std::string& currencyCode, const json&) {
    plugin_.call("logPurchase", json::array({productId, price ? json(*price) : json(), currencyCode}));
}

// Splits at the first "=" of a piece and decodes no escapes; a repeated key keeps its last value.
// "a=1=2&b=3&b=4" gives {a: "1=2", b: "4"}.
json VLFacebookAppEvents::attributionOf(const std::string& query) {
    json table = json::object();
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string piece = query.substr(start, end - start);
        const size_t equals = piece.find('=');
        if (equals != std::string::npos && equals > 0) table[piece.substr(0, equals)] = piece.substr(equals + 1);
        start = end + 1;
    }
    return table;
}

void VLFacebookAppEvents::onDeferredLink(const json& link) {
    // A link without a text query is ignored, while an empty query still logs the event, with an
    // empty table.
    if (!link.is_object() || !link.contains("query") || !link["query"].is_string()) return;
    context_.get<VLAnalytics>().logEvent("vl_attribution", attributionOf(link["query"].get<std::string>()));
}

}  // namespace vl
