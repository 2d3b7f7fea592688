// AdSdkPlugin: the desktop's stand-in for an ad network's native plug-in
// ("VLNChartboost", "VLNMoPub", ...). Every such plug-in speaks one
// vocabulary of named calls with json arguments and named callbacks (the
// `register...` operations), so one class serves them all; `offers` tells the
// optional operations a network's plug-in has. Caches and shows run on the
// ad networks' stand-in (AdNetworks): a cache answers "loaded" after its delay
// and fill rate, a shown interstitial, video or more-games page is a
// full-screen panel whose close reaches the registered closed callback.
// The event-phase SDK ("plugin.leadbolt") takes its one listener with
// "init" and reports "adCached", "adLoaded", "adClosed" and "adFailed".
// Every call is recorded ("name" and its arguments) for tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Plugins.h"

namespace platform::vendors {

class AdNetworks;

// What a player reads on the network's panels and banners: the network's own
// name, without the plug-in's prefix or instance number ("VLNMoPub" and
// "plugin.leadbolt" read "MoPub" and "Leadbolt", "VLNAdX-2" reads "AdX").
std::string networkLabel(std::string_view pluginName);

class AdSdkPlugin : public Plugin {
public:
    using Callback = std::function<void(const nlohmann::json& args)>;
    struct Call {
        std::string function;
        nlohmann::json args;
    };

    // `ads` must outlive every call. `optional` names the optional operations
    // this network's plug-in offers ("backKeyPressed", "enableMoreGamesCache", ...).
    AdSdkPlugin(std::string name, AdNetworks& ads, std::set<std::string, std::less<>> optional = {});
    ~AdSdkPlugin() override;
    std::string name() const override { return name_; }

    // A `register...` operation keeps its function as that callback; any
    // other runs the operation. Answers null unless the operation answers.
    nlohmann::json call(std::string_view function, const nlohmann::json& args = nlohmann::json::array());
    void registerCallback(std::string_view function, Callback callback);
    bool offers(std::string_view function) const;

    // Test side: what was called, and running a registered callback as the SDK would.
    const std::vector<Call>& calls() const { return calls_; }
    std::size_t count(std::string_view function) const;
    bool fire(std::string_view registration, const nlohmann::json& args = nlohmann::json::array());

private:
    void cache(const std::string& readyKey, const std::string& loadedCallback, const nlohmann::json& extra);
    void loadAvailableVideo();
    void show(const std::string& readyKey, bool video, const std::string& closedCallback);

    std::string name_;
    std::string label_;
    AdNetworks& ads_;
    std::set<std::string, std::less<>> optional_;
    std::map<std::string, Callback, std::less<>> callbacks_;
    std::set<std::string> ready_;  // "interstitial:<location>", "rewarded"
    std::vector<Call> calls_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The stand-in of the AdX factory plug-in ("VLNAdXFactory"): each
// newInstance() registers a further SDK instance ("VLNAdX-1", "VLNAdX-2", ...)
// with the registry and answers its name.
class AdXFactoryPlugin : public Plugin {
public:
    static constexpr const char* kName = "VLNAdXFactory";
    // `registry` and `ads` must outlive the factory.
    AdXFactoryPlugin(PluginRegistry& registry, AdNetworks& ads) : registry_(registry), ads_(ads) {}
    std::string name() const override { return kName; }
    std::string newInstance();
    int instancesMade() const { return made_; }

private:
    PluginRegistry& registry_;
    AdNetworks& ads_;
    int made_ = 0;
};

// Registers the stand-in of every maker's ad plug-in ("VLNChartboost",
// "VLNMoPub", ...) with the optional operations each one offers.
void registerAdSdkPlugins(PluginRegistry& registry, AdNetworks& ads);

}  // namespace platform::vendors
