// VLAds: the one entry of the game and of the library to advertising. At
// start-up it fetches the remote ads document of the build's store (https
// only), checks it field by field, and hands it kind by kind to the banner
// rotation, the interstitial scheduler, the rewarded video, the more-games
// networks and native ads. Afterwards it answers whether advertising was
// bought away (the no-ads credit), shows, moves and hides the banner, asks
// for interstitials, offers rewarded videos, opens more-games views and
// shows the ads overlay's full-screen web advertisement.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/ads/NetworkModule.h"
#include "vlplinthlibrary/core/VLBannerContract.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace platform {
struct HttpResponse;
}

namespace vl {
class Context;
}

namespace vl::ads {

class VLBanner;
class VLInterstitial;
class VLIncentivizedInterstitial;
class VLAdsMoreGames;
class VLNativeAd;

namespace anchor {
inline constexpr AnchorPoint topLeft{0, 0}, topCenter{0.5, 0}, topRight{1, 0};
inline constexpr AnchorPoint centerLeft{0, 0.5}, center{0.5, 0.5}, centerRight{1, 0.5};
inline constexpr AnchorPoint bottomLeft{0, 1}, bottomCenter{0.5, 1}, bottomRight{1, 1};
// One of the nine by its name ("topLeft", ...), or nothing.
std::optional<AnchorPoint> byName(std::string_view name);
}  // namespace anchor

// A remote ads document cut to what the services can use: a value of the
// wrong type is left out (an entry that cannot be used at all with it) and
// named in `ignored`, as are fields the document does not have. Nothing when
// the document is not a record.
struct UsableAdsDocument {
    nlohmann::json document;
    std::vector<std::string> ignored;
};
std::optional<UsableAdsDocument> usableAdsDocument(const nlohmann::json& document);

class VLAds : public contract::Init, public contract::NoAdsCredits, public contract::AdBanner {
public:
    static constexpr const char* kConfigName = "VLAdsConfig";

    explicit VLAds(Context& context);
    ~VLAds() override;
    VLAds(const VLAds&) = delete;
    VLAds& operator=(const VLAds&) = delete;

    void init() override;
    bool hasNoAdsCredits() override;
    bool advertisingOn();

    void showBannerIfNoCredits() override;
    void showBanner();
    void hideBanner() override;
    void setBannerPosition(double x, double y) override;
    void setBannerAnchorPoint(AnchorPoint anchorPoint);
    // By the anchor's name; an unknown name is a warning and changes nothing.
    void setBannerAnchorPoint(const std::string& anchorName) override;
    bool showingBanner() const { return showingBanner_; }

    bool showInterstitial(const std::string& screenTag);
    bool showInterstitialIfNoCredits(const std::string& screenTag);
    void ignorePendingInterstitial();
    AdObjectPtr hasInterstitialReadyForScreen(const std::string& screenName);

    std::vector<std::string> getIncentivizedOfferTypesAvaible();
    bool hasIncentivizedOfferAvailable();
    // `params` may hold `reward`, a text naming the reward for analytics.
    void showIncentivizedOffer(std::function<void(bool completed)> callback, const std::string& offerType,
                               const nlohmann::json& params = nlohmann::json::object());
    bool hasIncentivizedOfferOnScreen();

    std::shared_ptr<platform::DisplayObject> createNative(const std::string& screen,
                                                          const nlohmann::json& params = nlohmann::json::object());
    std::shared_ptr<platform::DisplayObject> createNativeIfNoCredits(
        const std::string& screen, const nlohmann::json& params = nlohmann::json::object());

    bool hasMoreGamesNetwork();
    void showMoreGames();

    // The ads overlay's advertisement: the page at `fullScreenWebAdUrl` of
    // VLAdsConfig (https only) in the web popup over the frame (content
    // units), unless advertising was bought away or none is configured.
    // Taps on its links open them outside the game.
    bool showFullScreenWebAd(double x, double y, double width, double height);
    void hideFullScreenWebAd();
    bool showingFullScreenWebAd() const { return showingWebAd_; }

    // Applies a remote ads document (the HTTP answer's body); false when it
    // was refused.
    bool applyDocument(const std::string& body);

    // Whether the answer of init's fetch has been handled (applied or refused).
    bool documentAnswered() const { return documentAnswered_; }

    VLBanner& banner();
    VLInterstitial& interstitials();
    VLIncentivizedInterstitial& incentivized();

private:
    std::optional<std::string> adsLocation(std::string& storeName);
    void answer(const platform::HttpResponse& response);
    void apply(const nlohmann::json& document);
    void reportIgnored(const std::vector<std::string>& ignored);
    bool useDummyNetworks(const nlohmann::json& configs);

    Context& context_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool showingBanner_ = false;
    bool showingWebAd_ = false;
    bool documentAnswered_ = false;
    std::uint64_t systemListener_ = 0;
};

}  // namespace vl::ads
