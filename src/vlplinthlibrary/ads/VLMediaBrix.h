// VLMediaBrix: the adapter of the MediaBrix network ("mediabrix") for
// interstitials and rewarded videos. MediaBrix loads and shows ads by
// placement ("Rally" placements serve interstitials, "Rescue" placements
// rewarded videos) and its events name only the placement, so the adapter
// keeps one load record per requested load and remembers, per placement,
// which screen the load and the display in flight are for. One instance
// serves both kinds. Every step is logged in every build; the network's
// parameters only in debug builds.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/ads/NetworkModule.h"

namespace platform::vendors {
class MediaBrixPlugin;
struct MediaBrixEvent;
}  // namespace platform::vendors

namespace vl {
class Context;
}

namespace vl::ads {

class VLMediaBrix : public NetworkModule {
public:
    static constexpr const char* kRescueScreen = "Rescue";

    explicit VLMediaBrix(Context& context);

    bool init(const nlohmann::json& networkParams, std::string_view kind, const AdCallbacks& callbacks) override;
    bool isAvailable() override;
    bool offersSimulateAutoCache() const override { return true; }
    void simulateAutoCache(std::string_view kind) override;
    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& object, const std::string& screen) override;
    bool offersPreparedInterstitial() const override { return true; }
    AdObjectPtr getPreparedInterstitial(const std::string& screen) override;
    bool validateCache(const AdObjectPtr& object) override;
    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    void showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) override;

    bool isInitialized() const { return initialized_; }
    std::size_t loadRecordCount() const { return loadInfos_.size(); }

private:
    // One requested load; `adObject` once MediaBrix reported it loaded.
    struct LoadInfo {
        AdAnswer callback;
        std::string screen;
        std::string placement;
        AdObjectPtr adObject;
        VideoAnswer rewardCallback;
        bool giveReward = false;
    };
    using LoadInfoPtr = std::shared_ptr<LoadInfo>;

    std::vector<std::string> validPlacements() const;
    bool isValidPlacement(const std::string& placement) const;
    bool checkSetup(const nlohmann::json& params);
    bool checkInitialized(const std::string& operation);
    std::optional<std::string> getPlacementFromScreen(const std::string& screen, const std::string& operation);
    LoadInfoPtr getLoadInfoOfType(const std::string& placement, const std::string& screen,
                                  const std::string& operation, const std::string& phase);
    void uncacheLoadInfoOfType(const std::string& placement, const std::string& screen);
    void invalidateLoadInfoOfType(const std::string& placement);
    // The screen of the load ("Load") or display ("Show") in flight, per placement.
    using ScreenSlots = std::map<std::string, std::string>;
    void moveScreenToLocalStorage(ScreenSlots& slots, const char* which, const std::string& placement,
                                  const std::string& screen);
    std::optional<std::string> moveScreenFromLocalStorage(ScreenSlots& slots, const char* which,
                                                          const std::string& placement);
    void adListener(const platform::vendors::MediaBrixEvent& event);
    void onLoaded(const std::string& placement);
    void onFailed(const std::string& placement);
    void onReward(const std::string& placement);
    void onClosed(const std::string& placement);
    void invalidate(const std::string& placement, const AdObjectPtr& object);

    void log(const std::string& line);
    void dump(const nlohmann::json& value);
    static nlohmann::json describe(const AdObjectPtr& object);
    static std::string placementOf(const AdObjectPtr& object);

    Context& context_;
    std::shared_ptr<platform::vendors::MediaBrixPlugin> plugin_;  // null when the build has none
    bool initialized_ = false;
    nlohmann::json config_ = nlohmann::json::object();
    AdCallbacks::Interstitial interstitialCallbacks_;
    AdCallbacks::Incentivized rewardedCallbacks_;
    std::set<std::string, std::less<>> simulateAutoCacheConfig_;
    std::vector<LoadInfoPtr> loadInfos_;
    // Keyed by placement: a rewarded load in flight never takes the screen
    // of an interstitial load in flight, and the other way round.
    ScreenSlots currentLoadScreens_;
    ScreenSlots currentShowScreens_;
};

}  // namespace vl::ads
