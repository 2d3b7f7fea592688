// VLAnalytics: the one front through which the library and the game report
// usage. Events (`logEvent`) and purchases fan out to the registered
// back-ends; hit-style reports go to a hit tracker, gated by this install's
// sampling draw (hits sent before the first decision are queued and replayed
// in call order); a stack of screen names drives the "screen" event and the
// view hits. At load it starts the usage-analytics client and, when the
// configuration names a tracker property, creates the tracker, fetches the
// remote sampling document and reports how the application was opened.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/analytics/AnalyticsBackend.h"
#include "vlplinthlibrary/analytics/VLHitTracker.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace platform {
struct HttpResponse;
}

namespace vl {

class Context;

class VLAnalytics : public contract::HitCollection {
public:
    static constexpr const char* kConfigName = "VLAnalyticsConfig";
    static constexpr const char* kSampleRateKey = "VLCurrentVeskSampleRate";
    static constexpr const char* kNativeRateKey = "VLCurrentNativeSampleRate";
    static constexpr const char* kLastClosedKey = "kLastClosedAppTime";
    // An application name read from an inter-app link is used up to this length.
    static constexpr size_t kMaxAppNameLength = 64;

    enum class Collecting { Undecided, Yes, No };

    explicit VLAnalytics(Context& context);
    ~VLAnalytics() override;
    VLAnalytics(const VLAnalytics&) = delete;
    VLAnalytics& operator=(const VLAnalytics&) = delete;

    // The load of the module: tracker choice, configuration, listeners,
    // sampling request and usage-analytics client; the persistence services'
    // reports are pointed at this front. `tracker` replaces the build's
    // choice (tests).
    void load(std::shared_ptr<HitTracker> tracker = nullptr);

    // --- event log ---
    void addModule(std::shared_ptr<AnalyticsBackend> backend);
    // `parameters` an object or null; `logParams` may hold {"backend": name}.
    void logEvent(const std::string& eventName, const nlohmann::json& parameters = nullptr,
                  const nlohmann::json& logParams = nullptr);
    void logPurchase(const std::string& productId, std::optional<double> price, const std::string& currencyCode,
                     const nlohmann::json& extra = nlohmann::json::object());
    const std::vector<std::shared_ptr<AnalyticsBackend>>& backends() const { return backends_; }

    // --- gated hits ---
    void sendEventHit(const OptText& category, const OptText& action, const OptText& label = {},
                      OptNumber value = {});
    void sendSocialHit(const OptText& network, const OptText& action, const OptText& target = {});
    void sendTimingHit(const OptText& category, OptNumber value, const OptText& name = {}, const OptText& label = {});
    void sendViewHit();
    // {category: {action: {label, value}}}
    void sendMultipleHits(const nlohmann::json& hitConfig);
    static std::vector<double> buildSegments(double step, double maxValue);
    static std::string segmentLabel(const std::vector<double>& segments, double value);
    void sendSegmentedValueHit(const std::string& category, const std::string& action,
                               const std::vector<double>& segments, double value);

    // --- never gated ---
    void sendPurchaseHit(const std::string& productId, OptNumber price, const OptText& currencyCode);
    void sendErrorHit(const std::string& description, const std::string& traceback = {});

    // --- sampling ---
    void initCollectingHits() override;
    void setSampleRate(double sampleRate);
    // The answer of the remote sampling document.
    void onSamplingAnswer(const platform::HttpResponse& response);
    Collecting collecting() const { return collecting_; }
    size_t pendingHits() const { return pending_.size(); }

    // --- screen names ---
    void setScreenName(const std::string& screenName);
    void pushScreenName(const std::string& screenName);
    void popScreenName(const std::string& screenName);
    void setGameLevel(int packOrLevel, std::optional<int> level = {});
    const std::optional<std::string>& screenName() const { return screenName_; }
    const std::vector<std::string>& screenStack() const { return screenStack_; }

    // --- tracker settings, passed through ---
    void dispatchLocalHits();
    std::optional<bool> isDryRunEnabled();
    void setDryRun(bool enabled);
    void setLocalDispatchPeriod(double dispatchPeriodInSeconds);
    void setAppOptOut(bool optOut);
    void setSessionTimeout(double sessionTimeout);

    HitTracker& tracker() { return *tracker_; }

private:
    bool debugBuild() const;
    void print(const std::string& line) const;
    const nlohmann::json* storeEntry(const nlohmann::json& table) const;
    std::string storeName() const;
    nlohmann::json loadConfig() const;

    void setUpTracker(const nlohmann::json& config);
    void startUsageAnalytics(const nlohmann::json& config);
    void connectPersistenceReports();
    void decide(bool value);
    void replayQueue();
    double readRate(const nlohmann::json& document, const char* key) const;

    void onNotification(const nlohmann::json& event);
    void onSystemEvent(const nlohmann::json& event);
    void onOpenByUrl(const nlohmann::json& event);
    std::string appNameOfLink(const std::string& url) const;
    void clearClosedTimeLater();
    double nowSeconds() const;

    Context& context_;
    std::shared_ptr<HitTracker> tracker_;
    std::vector<std::shared_ptr<AnalyticsBackend>> backends_;
    Collecting collecting_ = Collecting::Undecided;
    std::vector<std::function<void()>> pending_;
    bool nativeRateSet_ = false;
    std::optional<std::string> screenName_;
    std::vector<std::string> screenStack_;
    std::optional<nlohmann::json> usageClientKey_;  // the key the usage client started with
    platform::ScopedListener notificationListener_;
    platform::ScopedListener systemListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
