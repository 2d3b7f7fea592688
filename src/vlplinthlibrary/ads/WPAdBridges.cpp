// WPAdBridges: the ad plug-in surface over runtime events (see the header).
#include "vlplinthlibrary/ads/WPAdBridges.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

using nlohmann::json;

namespace {

// Translates plug-in style calls with positional arguments into named events with named fields,
// and plug-in callback registrations into event listeners. A factory makes further bridges of the
// same kind, each under its own numbered prefix, and registers them as modules. Calls run
// synchronously through the dispatch, and apart from the readiness question their answers are
// dropped.
const json& argument(const json& args, std::size_t index) {
    // Static because a reference to it is returned; it stands for an argument that is missing.
    static const json none;
    return args.is_array() && args.size() > index ? args[index] : none;
}

// Absent ids stay absent from the event.
void putIfPresent(json& fields, const char* key, const json& value) {
    if (!value.is_null()) fields[key] = value;
}

}  // namespace

// The prefix and a suffix form each event name: "WP8InMobi" with the closed event "didCloseEvent"
// listens for "WP8InMobi-didCloseEvent".
WPAdBridge::WPAdBridge(Context& context, std::string prefix, std::string closedEvent, bool sendsAppId)
    : bridge_(context), prefix_(std::move(prefix)), closedEvent_(std::move(closedEvent)), sendsAppId_(sendsAppId) {}

json WPAdBridge::send(std::string_view suffix, const json& fields) const { return bridge_.send(eventName(suffix), fields); }

json WPAdBridge::call(std::string_view function, json args) {
    if (function == "init") {
        json fields = json::object();
        // The first argument means different things by bridge: the app id when sendsAppId_ is set,
        // else the banner id. Arguments [null, "i"] without the flag send only interstitialId.
        if (sendsAppId_) {
            putIfPresent(fields, "appId", argument(args, 0));
        } else {
            putIfPresent(fields, "bannerId", argument(args, 0));
            putIfPresent(fields, "interstitialId", argument(args, 1));
        }
        send("callInit", fields);
    } else if (function == "setAutorefresh") {
        send("callSetAutorefresh", {{"enabled", argument(args, 0)}});
    } else if (function == "showBanner") {
        // x and y are sent even when missing, then as null, while onPhone is left out.
        json fields = {{"x", argument(args, 0)}, {"y", argument(args, 1)}};
        putIfPresent(fields, "onPhone", argument(args, 2));
        send("callShowBanner", fields);
    } else if (function == "hideBanner") {
        send("callHideBanner");
    } else if (function == "cacheInterstitial") {
        send("callCacheInterstitial");
    } else if (function == "hasInterstitialReady") {
        // The one call whose answer goes back to the adapter; it is null when no listener handles
        // the event.
        return send("callHasInterstitialReady");
    } else if (function == "showInterstitial") {
        send("callShowInterstitial");
    } else if (function == "interstitialEnabled") {
        send("callSetInterstitialEnabled", {{"enabled", argument(args, 0)}});
    }
    // Reached by the other calls and by unknown function names, which send nothing.
    return json();
}

void WPAdBridge::setCallback(std::string registration, Callback callback) {
    // An empty callback is dropped here because the lambdas below call theirs unchecked.
    if (!callback) return;
    // Every loaded event hands on its `success` flag, InMobi's banner included.
    auto loaded = [callback](const json& event) {
        // The type is tested first because value() throws on anything but an object; a missing
        // flag counts as false.
        const bool success = event.is_object() && event.value("success", false) == true;
        callback(json::array({success}));
    };
    // Wraps the event as the single argument, so the adapter's callback finds it at index 0.
    auto whole = [callback](const json& event) { callback(json::array({event})); };
    if (registration == "registerBannerLoadedCallback")
        bridge_.listen(eventName("bannerLoadedEvent"), loaded);
    else if (registration == "registerInterstitialLoadedCallback")
        bridge_.listen(eventName("interstitialLoadedEvent"), loaded);
    else if (registration == "registerBannerClickedCallback")
        bridge_.listen(eventName("bannerClicked"), whole);
    else if (registration == "registerInterstitialClickedCallback")
        bridge_.listen(eventName("interstitialClicked"), whole);
    else if (registration == "registerDidClickCallback")
        bridge_.listen(eventName("didClickEvent"), whole);
    else if (registration == "registerInterstitialClosedCallback")
        bridge_.listen(eventName(closedEvent_), whole);
    else if (registration == "registerBlockInterface")
        bridge_.listen(eventName("willBlockUiEvent"), whole);
}

std::string AdxFactoryWrapper::newInstance() {
    // Counted up before use, so the first instance is "WPAdx-1" and its closed event
    // "WPAdx-1-interstitialClosed".
    ++made_;
    const std::string instanceName = "WPAdx-" + std::to_string(made_);
    auto instance = std::make_shared<WPAdBridge>(context_, instanceName, "interstitialClosed", false);
    // Announces the name to the native side before the adapter can load the module and send events
    // under that prefix.
    bridge_.send("WP8AdxFactory-new", {{"instanceName", instanceName}});
    // The loader holds a shared pointer, so the instance outlives this function for as long as the
    // loader is kept.
    context_.get<VLModuleRegistry>().add(instanceName, [instance](ModuleLoad&) {
        return Module::of(instance).with<platform::Plugin>(instance);
    });
    return instanceName;
}

}  // namespace vl
