// VLAdsMoreGames: the ad networks that show their own page of further games.
// One is drawn by its more-games weight when the page is asked for; a view
// that closes or fails posts kMoreGamesClosedNotification.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/ads/NetworkModule.h"
#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl {
class Context;
}

namespace vl::ads {

class VLAdsMoreGames {
public:
    static constexpr const char* kScreenName = "MoreGamesScreen";

    explicit VLAdsMoreGames(Context& context) : context_(context) {}
    ~VLAdsMoreGames();
    VLAdsMoreGames(const VLAdsMoreGames&) = delete;
    VLAdsMoreGames& operator=(const VLAdsMoreGames&) = delete;

    void addNetwork(const nlohmann::json& networkInfo);
    void setConfiguration(const nlohmann::json& config);
    bool hasMoreGamesNetwork();
    void showMoreGames();

private:
    double weightOf(const NetworkPtr& network) const;
    void failed();

    Context& context_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::map<std::string, NetworkPtr> networks_;
    TimerHandle cacheTimer_;
};

}  // namespace vl::ads
