// VLMoPub: the MoPub adapter ("mopub") for banners, interstitials and
// rewarded videos, with unit ids chosen by device kind (phone or tablet).
#pragma once

#include <optional>

#include "vlplinthlibrary/ads/VLN.h"

namespace vl::ads {

class VLMoPub : public VLN {
public:
    explicit VLMoPub(Context& context);

protected:
    void checkParameters(const nlohmann::json& params) override;
    void registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) override;
    void chooseBannerSize(const nlohmann::json& params) override;
    void startPlugin(const nlohmann::json& params) override;
    nlohmann::json bannerArguments() const override;
    bool hasBannerId() const override { return bannerId_.has_value(); }
    bool hasInterstitialId() const override { return interstitialId_.has_value(); }
    bool hasRewardedId() const override { return rewardedId_.has_value(); }

private:
    std::optional<std::string> bannerId_;
    std::optional<std::string> interstitialId_;
    std::optional<std::string> rewardedId_;
};

}  // namespace vl::ads
