// VLOmniata: the Omniata back-end and channel provider. As an analytics
// back-end ("omniata") it sends events, a load event at every start and
// resume, store revenue, a once-per-install alias event, the social-network
// user's profile and the push device token through the Omniata plug-in
// ("plugin.omniata"; on the simulator in debug builds `DummyOmniata` can
// stand in). As a tag provider it reads remote values from an Omniata
// channel: a fetch keeps the channel's data on disk, the next `apply` puts
// it in use. Without an API key for the build it reports nothing and works
// as a provider without data.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/analytics/AnalyticsBackend.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"

namespace vl {

class Context;

struct VLOmniataParams {
    // The device's advertising identifier (none on the desktop).
    std::function<std::optional<std::string>()> advertisingId;
    // The device identifier; by default the platform's device description.
    std::function<std::optional<std::string>()> deviceId;
    // The id of the latest store purchase request (the shop's), or none.
    std::function<std::optional<std::string>()> lastPurchaseRequestId;
    // Replaces the plug-in (tests of the simulator client).
    std::shared_ptr<VLNativeCalls> service;
};

class VLOmniata : public AnalyticsBackend,
                  public TagProvider,
                  public contract::LoadTracker,
                  public std::enable_shared_from_this<VLOmniata> {
public:
    static constexpr const char* kPluginName = "plugin.omniata";
    static constexpr const char* kOrganisation = "velmogames";
    static constexpr const char* kSavedFile = "VLOmniataChannelSavedData.json";
    static constexpr const char* kAppliedFile = "VLOmniataChannelAppliedData.json";
    static constexpr const char* kAliasFile = "VLOmniataAliasEvent.json";

    explicit VLOmniata(Context& context, VLOmniataParams params = {});
    ~VLOmniata() override;
    VLOmniata(const VLOmniata&) = delete;
    VLOmniata& operator=(const VLOmniata&) = delete;

    // Loads the service, initialises it and registers with the analytics
    // front. The object must be owned by a shared_ptr.
    void load();
    bool isAvailable() const { return available_; }
    // The shop's id of the latest store purchase request, sent with revenue.
    void setLastPurchaseRequestIdSource(std::function<std::optional<std::string>()> source) {
        params_.lastPurchaseRequestId = std::move(source);
    }

    // `parameters` as JSON text ("{}" when null or empty), its booleans
    // turned into 1 or 0 in the record itself; throws vl::Error on a value
    // of another type.
    static std::string encodeParameters(nlohmann::json& parameters);

    // --- back-end ---
    std::string name() const override { return "omniata"; }
    void track(const std::string& eventName, nlohmann::json& parameters) override;
    void logPurchase(const std::string& productId, std::optional<double> price, const std::string& currencyCode,
                     const nlohmann::json& extra) override;
    void trackLoad() override { trackLoad(nlohmann::json::object()); }
    void trackLoad(const nlohmann::json& userParameters);
    void enablePushNotifications(const std::optional<std::string>& deviceToken);
    const nlohmann::json& getCurrentChannelData() const { return inUse_; }

    // --- provider ---
    void initGTM() override;
    bool hasLoadedData() const override { return inUse_.is_object(); }
    std::optional<std::string> getString(const std::string& key) override;
    std::optional<bool> getBoolean(const std::string& key) override;
    std::optional<double> getNumber(const std::string& key) override;
    std::optional<nlohmann::json> getTable(const std::string& key) override;
    void fetch(std::function<void(bool success)> done) override;
    nlohmann::json apply() override;

    // The service's channel answer: JSON text of an array of objects, or null.
    void onChannel(const nlohmann::json& content);

private:
    bool debugBuild() const;
    bool simulator() const;
    std::string storeName() const;
    nlohmann::json service(std::string_view function, nlohmann::json args);
    void chooseService();
    void initialise();
    std::optional<std::string> apiKey() const;
    std::optional<std::string> userId() const;
    void sendAliasEvent();
    void trackUser(const nlohmann::json& userInfo);
    const nlohmann::json* channelValue(const std::string& key) const;

    Context& context_;
    VLOmniataParams params_;
    NativePlugin plugin_;
    bool available_ = false;
    nlohmann::json inUse_;        // null when none
    nlohmann::json lastFetched_;  // null when none
    std::optional<nlohmann::json> channelId_;
    std::function<void(bool)> fetchCallback_;
    platform::ScopedListener tokenListener_;
    NotificationToken userToken_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
