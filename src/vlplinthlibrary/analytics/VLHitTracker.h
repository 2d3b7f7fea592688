// VLHitTracker: the object behind the hit reports of the analytics front (the
// native tracker in release builds, a print-only tracker in debug builds).
// Absent arguments are empty optionals; they reach the tracker as absent.
#pragma once

#include <optional>
#include <string>

namespace vl {

using OptText = std::optional<std::string>;
using OptNumber = std::optional<double>;

class HitTracker {
public:
    virtual ~HitTracker() = default;
    virtual void newTracker(const std::string& propertyId) = 0;
    virtual void setScreenName(const std::string& screenName) = 0;
    virtual void sendViewHit() = 0;
    virtual void dispatchLocalHits() = 0;
    virtual std::optional<bool> isDryRunEnabled() = 0;
    virtual void setDryRun(bool enabled) = 0;
    virtual void setLocalDispatchPeriod(double dispatchPeriodInSeconds) = 0;
    virtual void setAppOptOut(bool optOut) = 0;
    virtual void setSampleRate(double sampleRate) = 0;
    virtual void setSessionTimeout(double sessionTimeout) = 0;
    virtual void sendSocialHit(const OptText& network, const OptText& action, const OptText& target) = 0;
    virtual void sendTimingHit(const OptText& category, OptNumber value, const OptText& name, const OptText& label) = 0;
    virtual void sendEventHit(const OptText& category, const OptText& action, const OptText& label, OptNumber value) = 0;
    virtual void sendPurchaseHit(const std::string& productId, OptNumber price, const OptText& currencyCode) = 0;
    virtual void sendErrorHit(const std::string& description) = 0;
};

}  // namespace vl
