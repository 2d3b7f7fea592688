// AdSdkPlugin: the ad plug-ins' stand-in over AdNetworks (see the header).
#include "platform/vendors/AdSdkPlugin.h"

#include <cctype>

#include "platform/vendors/AdNetworks.h"

namespace platform::vendors {

using nlohmann::json;

namespace {
// Turns named SDK calls into loads, panels and banners of a shared AdNetworks. The game registers
// callbacks by name, then call records each request and picks the action; a filled load puts a key
// into ready_, a show takes that key out again, and the results come back through fire under the
// registration's name. Plugins differ only in their optional names, one of which switches to a
// video that is loaded without being asked for. Answers arrive later, so their closures check
// alive_ before they touch the plugin.
const std::set<std::string, std::less<>> kAlwaysOffered = {
    "init", "setAutorefresh", "showBanner", "hideBanner", "cacheInterstitial", "showInterstitial",
    "hasInterstitialReady", "cacheIncentivizedInterstitial", "showIncentivizedInterstitial",
    "hasIncentivizedInterstitialReady", "showMoreGames"};

// A missing or non-string first argument gives an empty location, which is a valid one with the
// ready key "interstitial:".
std::string locationOf(const json& args) {
    return args.is_array() && !args.empty() && args[0].is_string() ? args[0].get<std::string>() : std::string();
}
}  // namespace

// Strips one known prefix and a numeric suffix, then capitalises the first letter: "plugin.demo"
// becomes "Demo" and "VLNAdX-3" becomes "AdX".
std::string networkLabel(std::string_view pluginName) {
    for (std::string_view prefix : {std::string_view("plugin."), std::string_view("VLN")}) {
        if (pluginName.starts_with(prefix)) {
            pluginName.remove_prefix(prefix.size());
            break;
        }
    }
    const std::size_t dash = pluginName.rfind('-');
    // Only a dash followed by nothing but digits is cut; "Foo-" and "Foo-b2" stay whole.
    if (dash != std::string_view::npos && dash + 1 < pluginName.size() &&
        pluginName.find_first_not_of("0123456789", dash + 1) == std::string_view::npos) {
        pluginName = pluginName.substr(0, dash);
    }
    std::string label(pluginName);
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

// label_ is computed from name_, since the parameter has been moved from by then; name_ must
// therefore be declared before label_.
AdSdkPlugin::AdSdkPlugin(std::string name, AdNetworks& ads, std::set<std::string, std::less<>> optional)
    : name_(std::move(name)), label_(networkLabel(name_)), ads_(ads), optional_(std::move(optional)) {}

AdSdkPlugin::~AdSdkPlugin() { *alive_ = false; }

// Registrations the SDKs have only in some networks.
const std::set<std::string, std::less<>> kOptionalRegistrations = {
    "registerInterstitialInvalidatedCallback", "registerIncentivizedInterstitialAvailabilityChangedCallback",
    "registerRemoveBackKeyListener"};

// Any name starting with "register" is offered, except the few in kOptionalRegistrations, which
// need an entry in optional_. So "registerBannerLoadedCallback" is offered by each plugin,
// "registerRemoveBackKeyListener" only where it is listed.
bool AdSdkPlugin::offers(std::string_view function) const {
    if (optional_.count(function) > 0 || kAlwaysOffered.count(function) > 0) return true;
    return function.substr(0, 8) == "register" && kOptionalRegistrations.count(function) == 0;
}

// An SDK that reports availability keeps one video ready by itself.
void AdSdkPlugin::loadAvailableVideo() {
    if (optional_.count("registerIncentivizedInterstitialAvailabilityChangedCallback") == 0) return;
    std::weak_ptr<bool> alive = alive_;
    ads_.load([this, alive](bool filled) {
        // An unfilled load is dropped without a callback; the next init or closed ad asks again.
        if (alive.expired() || !filled) return;
        // One loaded video answers both readiness questions, so both keys are set before the
        // callback, which may show it right away.
        ready_.insert("interstitial:");
        ready_.insert("rewarded");
        fire("registerIncentivizedInterstitialAvailabilityChangedCallback", json::array({true}));
    });
}

// Registrations are counted too, because registerCallback records them in the same list.
std::size_t AdSdkPlugin::count(std::string_view function) const {
    std::size_t found = 0;
    for (const auto& call : calls_) found += call.function == function ? 1 : 0;
    return found;
}

// Registering a name again replaces its earlier callback; an empty one silences it.
void AdSdkPlugin::registerCallback(std::string_view function, Callback callback) {
    calls_.push_back({std::string(function), json::array()});
    callbacks_[std::string(function)] = std::move(callback);
}

// Returns false when nothing callable is registered under that name, so callers need not check
// first.
bool AdSdkPlugin::fire(std::string_view registration, const json& args) {
    auto it = callbacks_.find(registration);
    if (it == callbacks_.end() || !it->second) return false;
    Callback callback = it->second;  // the callback may register again
    callback(args);
    return true;
}

// The call is recorded before the name is looked at, so names without a branch, such as
// "setAutorefresh", still show up in count. They do nothing else and return null.
json AdSdkPlugin::call(std::string_view function, const json& args) {
    calls_.push_back({std::string(function), args});
    const std::string location = locationOf(args);
    if (function == "init") {
        loadAvailableVideo();
    } else if (function == "cacheInterstitial") {
        // The location is part of the key: an ad cached for "home" is not ready for "shop". The
        // loaded callback gets [filled] without a location and [filled, location] with one.
        cache("interstitial:" + location, "registerInterstitialLoadedCallback",
              location.empty() ? json() : json(location));
    } else if (function == "showInterstitial") {
        show("interstitial:" + location, false, "registerInterstitialClosedCallback");
    } else if (function == "hasInterstitialReady") {
        return ready_.count("interstitial:" + location) > 0;
    } else if (function == "cacheIncentivizedInterstitial") {
        // Rewarded videos share one key, whatever location is passed.
        cache("rewarded", "registerIncentivizedInterstitialLoadedCallback", json());
    } else if (function == "showIncentivizedInterstitial") {
        show("rewarded", true, "registerIncentivizedInterstitialClosedCallback");
    } else if (function == "hasIncentivizedInterstitialReady") {
        return ready_.count("rewarded") > 0;
    } else if (function == "showMoreGames") {
        std::weak_ptr<bool> alive = alive_;
        // Needs no earlier cache call, unlike the interstitials: the panel opens at once.
        ads_.showPanel(AdPanelKind::Interstitial, label_, "More games", [this, alive](bool) {
            if (!alive.expired()) fire("registerMoreGamesClosedCallback");
        });
    } else if (function == "backKeyPressed") {
        // The panel belongs to the shared AdNetworks, so this closes it even when another plugin
        // opened it.
        if (ads_.isPanelShowing()) ads_.closePanel();
    } else if (function == "showBanner") {
        // A position counts only when at least two arguments are given; [10] puts the banner at
        // (0, 0), and a value that is not a number becomes 0.
        const double x = args.is_array() && args.size() > 1 && args[0].is_number() ? args[0].get<double>() : 0;
        const double y = args.is_array() && args.size() > 1 && args[1].is_number() ? args[1].get<double>() : 0;
        ads_.showBanner(x, y, label_);
        std::weak_ptr<bool> alive = alive_;
        // The strip is already showing; the load only decides the flag given to the loaded
        // callback.
        ads_.load([this, alive](bool filled) {
            if (!alive.expired()) fire("registerBannerLoadedCallback", json::array({filled}));
        });
    } else if (function == "cacheAdModule") {
        // The event-phase SDK (one listener, given to "init").
        std::weak_ptr<bool> alive = alive_;
        ads_.load([this, alive](bool filled) {
            if (alive.expired()) return;
            if (filled) ready_.insert("module");
            fire("init", json::array({json{{"phase", filled ? "adCached" : "adFailed"}}}));
        });
    } else if (function == "showAdModule") {
        // erase both tests and uses up the cached ad, so a second show without a new
        // "cacheAdModule" reports "adFailed".
        if (ready_.erase("module") == 0) {
            fire("init", json::array({json{{"phase", "adFailed"}}}));
            return json();
        }
        fire("init", json::array({json{{"phase", "adLoaded"}}}));
        std::weak_ptr<bool> alive = alive_;
        ads_.showPanel(AdPanelKind::Interstitial, label_, "Advertisement", [this, alive](bool) {
            if (!alive.expired()) fire("init", json::array({json{{"phase", "adClosed"}}}));
        });
    } else if (function == "hideBanner") {
        ads_.hideBanner();
    }
    return json();
}

void AdSdkPlugin::cache(const std::string& readyKey, const std::string& loadedCallback, const json& extra) {
    std::weak_ptr<bool> alive = alive_;
    ads_.load([this, alive, readyKey, loadedCallback, extra](bool filled) {
        if (alive.expired()) return;
        // Marked ready before the callback fires, so that the callback can show the ad
        // immediately. Caching twice still leaves a single entry, good for one show.
        if (filled) ready_.insert(readyKey);
        json args = json::array({filled});
        if (!extra.is_null()) args.push_back(extra);
        fire(loadedCallback, args);
    });
}

// Uses up the ready ad before opening the panel. With nothing ready it returns silently: no panel
// and no closed callback.
void AdSdkPlugin::show(const std::string& readyKey, bool video, const std::string& closedCallback) {
    if (optional_.count("registerIncentivizedInterstitialAvailabilityChangedCallback") > 0) {
        // One shared video, whatever the location: showing it as either kind uses it up.
        if (ready_.erase("rewarded") == 0) return;
        // Both keys were set by the same load; leaving this one would make "hasInterstitialReady"
        // report an ad that is gone.
        ready_.erase("interstitial:");
    } else if (ready_.erase(readyKey) == 0) {
        return;
    }
    if (video) fire("registerVideoCallbacks", json::array({"started"}));
    std::weak_ptr<bool> alive = alive_;
    ads_.showPanel(video ? AdPanelKind::Video : AdPanelKind::Interstitial, label_, video ? "Video" : "Advertisement",
                   [this, alive, video, closedCallback](bool watched) {
                       if (alive.expired()) return;
                       if (video) fire("registerVideoCallbacks", json::array({"stopped"}));
                       // A video reports whether it was watched to the end; an interstitial's
                       // callback gets no arguments.
                       fire(closedCallback, video ? json::array({watched}) : json::array());
                       // Fetches the next video for SDKs that report availability and does nothing
                       // for the others. It follows the closed callback, so the ad just closed is
                       // reported before the next one is asked for.
                       loadAvailableVideo();
                   });
}

// The number keeps names apart in the registry: with made_ at 2 the next instance is "VLNAdX-3".
// networkLabel drops it again, so their panels all read "AdX".
std::string AdXFactoryPlugin::newInstance() {
    const std::string instance = "VLNAdX-" + std::to_string(++made_);
    registry_.registerInstance(instance, std::make_shared<AdSdkPlugin>(instance, ads_));
    return instance;
}

// The plugins keep a reference to the one AdNetworks passed in, so it must outlive them. They also
// share its single panel and banner: opening one plugin's panel closes another's.
void registerAdSdkPlugins(PluginRegistry& registry, AdNetworks& ads) {
    registry.registerInstance(AdXFactoryPlugin::kName, std::make_shared<AdXFactoryPlugin>(registry, ads));
    // Maps each plugin to the optional names it offers. Listing the availability registration also
    // changes behaviour: init then loads a video by itself, and show ignores the location.
    const std::map<std::string, std::set<std::string, std::less<>>> plugins = {
        {"VLNChartboost", {"backKeyPressed", "enableMoreGamesCache"}},
        {"VLNMoPub", {}},
        {"VLNAdcolony", {}},
        {"VLNAppLovin", {}},
        {"plugin.leadbolt", {}},
        {"plugin.supersonic", {"registerIncentivizedInterstitialAvailabilityChangedCallback"}},
        {"VLNInMobi", {}},
        {"VLNAmazonAds", {}},
        {"VLNStartApp", {}},
        {"VLNVmax", {}},
        {"VLNMobileCore", {"registerRemoveBackKeyListener"}},
        {"VLNVungle", {"registerInterstitialInvalidatedCallback", "registerIncentivizedInterstitialAvailabilityChangedCallback"}},
    };
    for (const auto& [name, optional] : plugins)
        registry.registerInstance(name, std::make_shared<AdSdkPlugin>(name, ads, optional));
}

}  // namespace platform::vendors
