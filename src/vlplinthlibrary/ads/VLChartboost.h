// VLChartboost: the Chartboost adapter ("chartboost"): interstitials cached
// and shown per location (the screen name), rewarded videos, and the
// network's more-games page. While one of its full-screen ads is up, the
// hardware back key goes to the plug-in instead of the screen beneath.
#pragma once

#include <map>

#include "vlplinthlibrary/ads/VLN.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace vl::ads {

class VLChartboost : public VLN {
public:
    explicit VLChartboost(Context& context);
    ~VLChartboost() override;

    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& object, const std::string& screen) override;
    AdObjectPtr getPreparedInterstitial(const std::string& screen) override;
    bool validateCache(const AdObjectPtr& object) override;
    void showMoreGames() override;
    void enableMoreGamesCache() override;

    bool isBackKeyListenerInserted() const { return backKeyInserted_; }

protected:
    void checkParameters(const nlohmann::json& params) override;
    void registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) override;
    void startPlugin(const nlohmann::json& params) override;
    void beforeShow() override { insertBackKeyListener(); }
    void onRewardedClosed(bool giveReward) override;

private:
    void onLocationLoaded(bool loaded, const std::string& location);
    void insertBackKeyListener();
    void removeBackKeyListener();

    std::map<std::string, AdObjectPtr> slots_;  // by location
    BackKeyListener backKeyListener_;
    bool backKeyInserted_ = false;
    bool moreGamesFailureExpected_ = false;
};

}  // namespace vl::ads
