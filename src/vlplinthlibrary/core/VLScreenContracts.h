// VLScreenContracts: what the game's screens ask of library services that
// are reached through the module loader by name: the ads facade's
// interstitials ("VLAds"), the more-games page ("VLMoreGames"), the social
// network's page ("VLFB"; its wall post is in VLSocialContracts.h) and the
// legal links ("VLLegalLinks"). A module that offers one of these facets
// serves the screens; while it is missing, the screens' buttons say so.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class Group;
}

namespace vl::contract {

struct Interstitials {
    virtual ~Interstitials() = default;
    // Shows an interstitial for the screen tag unless advertising was bought away.
    virtual void showInterstitialIfNoCredits(const std::string& screenTag) = 0;
    // An interstitial still loading is never shown.
    virtual void ignorePendingInterstitial() = 0;
};

struct MoreGames {
    virtual ~MoreGames() = default;
    // An empty address: the configured more-games page.
    virtual void open(const std::string& url) = 0;
};

struct SocialPage {
    virtual ~SocialPage() = default;
    virtual void openVelmoFBPage() = 0;
};

struct LegalLinks {
    virtual ~LegalLinks() = default;
    // The privacy-policy and terms-of-service links on one line, drawn in
    // the style sheet's `ExternalLink` text style.
    virtual std::shared_ptr<platform::Group> newPrivacyPolicyAndTermsOfService(const nlohmann::json& styleSheet) = 0;
};

}  // namespace vl::contract
