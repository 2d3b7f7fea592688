// VLGoogleAnalytics: the hit tracker of release builds. Every operation is
// handed unchanged to the native tracker plug-in "VLNGoogleAnalytics"; in a
// build for the "microsoft" store the second phone platform's tracker
// ("VLGAWrapper", same operations) takes its place. Without a plug-in every
// operation does nothing.
#pragma once

#include "vlplinthlibrary/analytics/VLHitTracker.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace vl {

class Context;

class VLGoogleAnalytics : public HitTracker {
public:
    static constexpr const char* kPluginName = "VLNGoogleAnalytics";
    static constexpr const char* kSecondPlatformTracker = "VLGAWrapper";

    explicit VLGoogleAnalytics(Context& context);

    bool hasPlugin() const { return plugin_.available(); }

    void newTracker(const std::string& propertyId) override;
    void setScreenName(const std::string& screenName) override;
    void sendViewHit() override;
    void dispatchLocalHits() override;
    std::optional<bool> isDryRunEnabled() override;
    void setDryRun(bool enabled) override;
    void setLocalDispatchPeriod(double dispatchPeriodInSeconds) override;
    void setAppOptOut(bool optOut) override;
    void setSampleRate(double sampleRate) override;
    void setSessionTimeout(double sessionTimeout) override;
    void sendSocialHit(const OptText& network, const OptText& action, const OptText& target) override;
    void sendTimingHit(const OptText& category, OptNumber value, const OptText& name, const OptText& label) override;
    void sendEventHit(const OptText& category, const OptText& action, const OptText& label, OptNumber value) override;
    void sendPurchaseHit(const std::string& productId, OptNumber price, const OptText& currencyCode) override;
    void sendErrorHit(const std::string& description) override;

private:
    NativePlugin plugin_;
};

}  // namespace vl
