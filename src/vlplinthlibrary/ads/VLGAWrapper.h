// VLGAWrapper: the analytics hit tracker of builds for the "microsoft" store.
// It drives the platform's measurement client (found in the context, else a
// client of its own) and keeps a per-device sampling decision in
// "CurrentSampleRate.json" (documents): {rate (percent), collecting}. Error
// hits are sent whatever the sampling says. The analytics front reaches it
// as the plug-in kPluginName through the native-call interface.
#pragma once

#include <memory>
#include <string>

#include "platform/Plugins.h"
#include "vlplinthlibrary/analytics/VLHitTracker.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace platform::vendors {
class MeasurementClient;
}

namespace vl {

class Context;

class VLGAWrapper : public platform::Plugin, public VLNativeCalls, public HitTracker {
public:
    static constexpr const char* kPluginName = "VLGAWrapper";
    static constexpr const char* kSamplingFile = "CurrentSampleRate.json";

    explicit VLGAWrapper(Context& context);
    std::string name() const override { return kPluginName; }

    void newTracker(const std::string& propertyId) override;
    void setScreenName(const std::string& screenName) override;
    void setSampleRate(double sampleRate) override;
    void sendSocialHit(const OptText& network, const OptText& action, const OptText& target) override;
    void sendTimingHit(const OptText& category, OptNumber value, const OptText& name, const OptText& label) override;
    void sendEventHit(const OptText& category, const OptText& action, const OptText& label, OptNumber value) override;
    void sendErrorHit(const std::string& description) override;
    // The measurement client has no use for these.
    void sendViewHit() override {}
    void dispatchLocalHits() override {}
    std::optional<bool> isDryRunEnabled() override { return std::nullopt; }
    void setDryRun(bool) override {}
    void setLocalDispatchPeriod(double) override {}
    void setAppOptOut(bool) override {}
    void setSessionTimeout(double) override {}
    void sendPurchaseHit(const std::string&, OptNumber, const OptText&) override {}

    bool collecting() const { return collecting_; }
    platform::vendors::MeasurementClient& client() const { return *client_; }

    nlohmann::json call(std::string_view function, nlohmann::json args) override;
    void setCallback(std::string, Callback) override {}

private:
    Context& context_;
    std::shared_ptr<platform::vendors::MeasurementClient> client_;
    bool collecting_ = true;  // until a sample rate is set in this run
};

}  // namespace vl
