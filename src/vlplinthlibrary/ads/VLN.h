// VLN: the frame every ad-network adapter is built on. An adapter serves one
// network through that network's native plug-in (found once, by name, in the
// platform's plug-in registry; without it the adapter answers "unavailable"
// and fails or ignores every request). The frame initialises the plug-in
// once, whatever number of kinds register; keeps one prepared interstitial
// and one prepared rewarded video; places banners in native coordinates;
// posts the video notifications; and auto-caches rewarded videos on request.
// Adapters override the hooks where their network differs.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/ads/NetworkModule.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace platform::vendors {
class AdSdkPlugin;
}

namespace vl {
class Context;
}

namespace vl::ads {

class VLN : public NetworkModule {
public:
    // `loaderName`: the network's name in banner answers; `pluginName`: the
    // plug-in's registry name ("VLNChartboost").
    // `quiet`: a missing plug-in is not reported. `bridgeModule`: the module
    // path of the second platform's bridge that stands in for a missing
    // plug-in there (empty: none).
    VLN(Context& context, std::string loaderName, std::string pluginName, bool quiet = false,
        const std::string& bridgeModule = {});
    ~VLN() override;

    bool init(const nlohmann::json& networkParams, std::string_view kind, const AdCallbacks& callbacks) override;
    bool isAvailable() override { return hasPlugin(); }

    void showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerAnswer answer) override;
    void hideBanner() override;

    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& object, const std::string& screen) override;
    bool offersPreparedInterstitial() const override { return true; }
    AdObjectPtr getPreparedInterstitial(const std::string& screen) override;
    bool validateCache(const AdObjectPtr& object) override;

    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    void showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) override;
    bool offersSimulateAutoCache() const override { return autoCaching_; }
    void simulateAutoCache(std::string_view kind) override;

    bool isInitialized() const { return initialized_; }
    const std::string& loaderName() const { return loaderName_; }

protected:
    // The parameter checks that run before the plug-in test (they throw).
    virtual void checkParameters(const nlohmann::json& /*params*/) {}
    // Registers one kind's callbacks; runs on every init with the plug-in.
    virtual void registerCallbacks(std::string_view kind, const AdCallbacks& callbacks);
    // Banner adapters: picks the banner size (before the plug-in test).
    virtual void chooseBannerSize(const nlohmann::json& /*params*/) {}
    // Starts the plug-in: its init and the adapter's own handlers.
    virtual void startPlugin(const nlohmann::json& params) = 0;
    // The size arguments after (x, y) of the plug-in's showBanner.
    virtual nlohmann::json bannerArguments() const { return nlohmann::json::array(); }
    // Whether the network has an id for the kind (adapters that need one).
    virtual bool hasBannerId() const { return true; }
    virtual bool hasInterstitialId() const { return true; }
    virtual bool hasRewardedId() const { return true; }
    // The plug-in request of a preparation with an empty slot.
    virtual void cacheInterstitial(const std::string& /*screen*/) { call("cacheInterstitial"); }
    virtual void cacheRewarded() { call("cacheIncentivizedInterstitial"); }
    // Right before the plug-in shows a prepared ad.
    virtual void beforeShow() {}
    // The point handed to the plug-in (native coordinates by default).
    virtual std::pair<double, double> bannerPoint(double x, double y) const;

    // The plug-in's side: the maker's plug-in or, failing it, the bridge.
    bool hasPlugin() const { return plugin_ != nullptr || bridge_.available(); }
    nlohmann::json call(std::string_view function, nlohmann::json args = nlohmann::json::array()) const;
    void onPlugin(std::string_view registration, std::function<void(const nlohmann::json& args)> handler) const;
    bool pluginOffers(std::string_view function) const;
    // Hands a manager callback (kfEmpty when absent) to a plug-in registration.
    void forward(std::string_view registration, std::function<void()> callback) const;

    // The frame's handlers of the plug-in's events.
    void registerVideoCallbacks();
    void registerInterstitialLoaded();
    void registerRewardedLoaded();
    void registerRewardedClosed();
    void registerBannerLoaded();
    void onInterstitialLoaded(bool loaded);
    void onRewardedLoaded(bool loaded);
    virtual void onRewardedClosed(bool giveReward);

    // Converts and keeps the banner's size.
    void setBannerSize(double width, double height);
    bool isTablet() const;
    bool isAndroid() const;
    static bool flag(const nlohmann::json& args, std::size_t index);
    // A text field of the network's parameters, when it is one.
    static std::optional<std::string> textParam(const nlohmann::json& params, const std::string& field);
    // A member handler that does nothing once the adapter is gone.
    template <class F>
    auto guarded(F function) {
        std::weak_ptr<NetworkModule> self = weak_from_this();
        return [self, function](auto&&... args) {
            if (!self.expired()) function(std::forward<decltype(args)>(args)...);
        };
    }

    Context& context_;
    std::string loaderName_;
    std::string pluginName_;
    std::shared_ptr<platform::vendors::AdSdkPlugin> plugin_;  // settled at load; null when missing
    NativePlugin bridge_;                            // only without plugin_, on the second platform
    bool initialized_ = false;
    bool autoCaching_ = false;      // the adapter offers simulateAutoCache
    bool checksNeedPlugin_ = false; // without its plug-in the adapter checks nothing
    bool forwardsBannerClicks_ = false;
    double bannerWidth_ = 0;
    double bannerHeight_ = 0;
    BannerAnswer bannerAnswer_;
    AdObjectPtr interstitial_;
    AdAnswer interstitialAnswer_;
    AdObjectPtr rewarded_;
    AdAnswer rewardedAnswer_;
    VideoAnswer videoAnswer_;
    AdCallbacks::Incentivized rewardedCallbacks_;
    std::set<std::string, std::less<>> autoCacheKinds_;
};

}  // namespace vl::ads
