// VLMobileCore: the MobileCore adapter ("mobilecore") for interstitials. On
// Android, while its ad is up, the first back-key press goes nowhere: a
// listener that only removes itself heads the back-key chain until the
// press or until the plug-in reports the ad closed.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace vl::ads {

class VLMobileCore : public VLN {
public:
    explicit VLMobileCore(Context& context);
    ~VLMobileCore() override;

    void displayInterstitial(const AdObjectPtr& object, const std::string& screen) override;

protected:
    void registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) override;
    void startPlugin(const nlohmann::json& params) override;

private:
    void removeOneListener();

    BackKeyListener swallow_;
    int inserted_ = 0;  // occurrences of the listener in the chain
};

}  // namespace vl::ads
