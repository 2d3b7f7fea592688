// VLAdX: the AdX adapter ("adx") for banners and interstitials. Unlike the
// other adapters it makes one instance per configured name ("adx", "adx-2",
// ...), each driving its own SDK instance made by the factory plug-in, so
// several AdX entries run side by side with their own ids and slots.
#pragma once

#include <map>
#include <optional>

#include "vlplinthlibrary/ads/VLN.h"

namespace platform::vendors {
class AdXFactoryPlugin;
}

namespace vl {
class AdxFactoryWrapper;
}

namespace vl::ads {

class VLAdX : public VLN {
public:
    // `sdkName`: the registry name of the SDK instance made for it, empty when
    // there is no factory; `bridgeModule`: the module of the second
    // platform's bridge instance made for it instead.
    VLAdX(Context& context, const std::string& configuredName, const std::string& sdkName,
          const std::string& bridgeModule = {});

    void showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerAnswer answer) override;
    const std::string& bannerSizeName() const { return sizeName_; }
    std::pair<double, double> bannerSize() const { return {bannerWidth_, bannerHeight_}; }

protected:
    void checkParameters(const nlohmann::json& params) override;
    void chooseBannerSize(const nlohmann::json& params) override;
    void startPlugin(const nlohmann::json& params) override;
    nlohmann::json bannerArguments() const override { return nlohmann::json::array({sizeName_}); }
    bool hasBannerId() const override { return bannerId_.has_value(); }
    bool hasInterstitialId() const override { return interstitialId_.has_value(); }

private:
    std::string sizeName_ = "phone";
    std::optional<std::string> bannerId_;
    std::optional<std::string> interstitialId_;
};

// The module: one instance per configured name, each with its own SDK instance.
class VLAdXFactory : public NetworkInstanceFactory {
public:
    explicit VLAdXFactory(Context& context);
    NetworkPtr getInstance(const std::string& name) override;

private:
    Context& context_;
    std::shared_ptr<platform::vendors::AdXFactoryPlugin> factory_;
    std::shared_ptr<AdxFactoryWrapper> bridgeFactory_;  // the second platform's, without factory_
    std::map<std::string, NetworkPtr> instances_;
};

}  // namespace vl::ads
