// VLLeadbolt: the Leadbolt adapter ("leadbolt") for interstitials. Its SDK
// reports everything through one listener as event phases. While a Leadbolt
// ad is on screen the adapter holds the module-wide back-key lock, so no
// back-key listener of the game runs under the ad.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"
#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl::ads {

class VLLeadbolt : public VLN {
public:
    static constexpr const char* kPluginName = "plugin.leadbolt";
    static constexpr const char* kLockToken = "VLLeadbolt";

    explicit VLLeadbolt(Context& context);
    ~VLLeadbolt() override;

    bool init(const nlohmann::json& networkParams, std::string_view kind, const AdCallbacks& callbacks) override;
    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& object, const std::string& screen) override;
    bool validateCache(const AdObjectPtr&) override { return true; }
    bool offersSimulateAutoCache() const override { return false; }

protected:
    void startPlugin(const nlohmann::json& params) override;

private:
    void onEvent(const nlohmann::json& event);
    void onClosed();

    std::function<void()> close_;
    bool displaying_ = false;
    TimerHandle unlockTimer_;
};

}  // namespace vl::ads
