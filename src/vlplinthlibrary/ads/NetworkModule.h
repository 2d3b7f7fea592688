// NetworkModule: the interface every ad-network adapter implements, the ad
// object an adapter hands out for one ready advertisement, and the callbacks
// the ads services give an adapter per kind. The registry (NetworkLoader)
// completes each adapter instance with its name and its configuration per
// kind and per screen. An operation an adapter does not serve does nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class DisplayObject;
}

namespace vl::ads {

class NetworkModule;

// One ready advertisement. Identity is the pointer; `network` is the adapter
// that made it (set when the ads core takes the object), `screen` the screen
// tag it was prepared for, when it belongs to one. An adapter may derive its
// own object to carry what it needs when the ad is shown.
struct AdObject {
    virtual ~AdObject() = default;
    nlohmann::json data = nlohmann::json::object();
    std::optional<std::string> screen;
    std::weak_ptr<NetworkModule> network;

    // "{ adObject: <id>; network <name>: }" for logs.
    std::string text() const;
};
using AdObjectPtr = std::shared_ptr<AdObject>;

// Tags `object` with the adapter that made it and answers it. Throws without
// an adapter.
AdObjectPtr convertTable(AdObjectPtr object, const std::shared_ptr<NetworkModule>& network);

struct AnchorPoint {
    double dx = 0;
    double dy = 0;
};

struct AdCallbacks {
    struct Banner {
        std::function<void()> blockUI;
        std::function<void()> click;
    } banner;
    struct Interstitial {
        std::function<void()> close;
        std::function<void()> click;
        std::function<void(const AdObjectPtr&)> invalidate;
    } interstitial;
    struct Incentivized {
        std::function<void(const AdObjectPtr&)> available;
        std::function<void(const AdObjectPtr&)> invalidate;
        std::function<void()> click;
    } incentivizedInterstitial;
    struct MoreGames {
        std::function<void()> close;
        std::function<void()> fail;
    } moreGames;
};

using BannerAnswer = std::function<void(bool loaded, const std::string& networkName)>;
using AdAnswer = std::function<void(bool success, const AdObjectPtr& object)>;
using VideoAnswer = std::function<void(bool completed)>;

// The configuration record of one kind (or of one kind on one screen).
struct NetworkConfiguration {
    std::optional<double> weight;
    std::optional<double> backfillPriority;
    std::optional<double> tryNextTime;
};

class NetworkModule : public std::enable_shared_from_this<NetworkModule> {
public:
    virtual ~NetworkModule() = default;

    // --- the adapter's side ---
    // Called once per kind under which the network registers; the callbacks
    // are taken on every call, the network is set up once. Throws (an
    // assertion) when a required parameter is missing.
    virtual bool init(const nlohmann::json& networkParams, std::string_view kind, const AdCallbacks& callbacks) = 0;
    virtual bool isAvailable() { return true; }
    virtual void showBanner(double /*x*/, double /*y*/, std::optional<AnchorPoint> /*anchor*/, BannerAnswer answer) {
        if (answer) answer(false, name);
    }
    virtual void hideBanner() {}
    virtual void prepareInterstitial(const std::string& /*screen*/, AdAnswer answer) {
        if (answer) answer(false, nullptr);
    }
    virtual void displayInterstitial(const AdObjectPtr& /*object*/, const std::string& /*screen*/) {}
    virtual bool offersPreparedInterstitial() const { return false; }
    virtual AdObjectPtr getPreparedInterstitial(const std::string& /*screen*/) { return nullptr; }
    virtual bool validateCache(const AdObjectPtr& /*object*/) { return true; }
    virtual void prepareIncentivizedInterstitial(AdAnswer answer) {
        if (answer) answer(false, nullptr);
    }
    virtual void showIncentivizedInterstitial(const AdObjectPtr& /*object*/, VideoAnswer answer) {
        if (answer) answer(false);
    }
    virtual bool offersSimulateAutoCache() const { return false; }
    virtual void simulateAutoCache(std::string_view /*kind*/) {}
    virtual void showMoreGames() {}
    virtual void enableMoreGamesCache() {}
    virtual void prepareNative(const std::string& /*screen*/, AdAnswer answer) {
        if (answer) answer(false, nullptr);
    }
    // A display object that shows the native ad, or null.
    virtual std::shared_ptr<platform::DisplayObject> createNative(const AdObjectPtr& /*object*/,
                                                                  const std::string& /*screen*/,
                                                                  const nlohmann::json& /*params*/) {
        return nullptr;
    }

    // --- what the registry adds ---
    std::string name;
    void addConfiguration(std::string_view kind, NetworkConfiguration configuration);
    void addExtraConfiguration(std::string_view kind, const std::string& screen, NetworkConfiguration configuration);
    // The per-screen value when set, else the kind's; nothing when neither has it.
    std::optional<double> getConfigurationField(std::string_view kind, const std::string& screen,
                                                std::optional<double> NetworkConfiguration::*field) const;
    // Free per-screen fields (addExtraConfigurationToNetwork); nothing reads them.
    std::map<std::string, nlohmann::json> extraConfig;
    std::string text() const;

private:
    std::map<std::string, NetworkConfiguration, std::less<>> configuration_;
    std::map<std::string, std::map<std::string, NetworkConfiguration>, std::less<>> extraConfiguration_;
};
using NetworkPtr = std::shared_ptr<NetworkModule>;

// A module that gives every name its own instance (adx-2, adx-3...) offers
// this facet; any other adapter module is one shared instance.
struct NetworkInstanceFactory {
    virtual ~NetworkInstanceFactory() = default;
    virtual NetworkPtr getInstance(const std::string& name) = 0;
};

}  // namespace vl::ads
