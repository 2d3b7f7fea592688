// VLFacebookAppEvents: the analytics back-end "facebook_appevents" over the
// social network's app-events plug-in ("plugin.fbAppEvents"). It records
// events (not in debug builds) and purchases and, once at load, turns the
// deferred app link of the install into the event "vl_attribution".
#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/analytics/AnalyticsBackend.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace vl {

class Context;

class VLFacebookAppEvents : public AnalyticsBackend, public std::enable_shared_from_this<VLFacebookAppEvents> {
public:
    static constexpr const char* kPluginName = "plugin.fbAppEvents";

    explicit VLFacebookAppEvents(Context& context);
    ~VLFacebookAppEvents() override;

    // Starts the plug-in, asks for the deferred link and registers with the
    // analytics front. The object must be owned by a shared_ptr.
    void load();

    std::string name() const override { return "facebook_appevents"; }
    void track(const std::string& eventName, nlohmann::json& parameters) override;
    void logPurchase(const std::string& productId, std::optional<double> price, const std::string& currencyCode,
                     const nlohmann::json& extra) override;

    // The JSON text of a flat record ("{}" when null or empty); booleans stay
    // booleans; throws vl::Error on a value of another type.
    static std::string encodeParameters(const nlohmann::json& parameters);
    // "a=1&b=&c" -> {a: "1", b: ""}: pieces without "=" (or with nothing before it) are dropped.
    static nlohmann::json attributionOf(const std::string& query);

private:
    void onDeferredLink(const nlohmann::json& link);

    Context& context_;
    NativePlugin plugin_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
