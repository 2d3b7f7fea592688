// VLAnalyticsV1: the earlier analytics front, loaded only as
// "vlplinthlibrary.old.VLAnalytics-v1". One back-end: the usage-analytics
// plug-in, started with the key of the build's store. Event and social hits
// become plain event names ("Shop-Buy-0"); unhandled errors are logged as
// "plinthError". The `analytics` object it offers belongs to this module
// alone: the current analytics front is left untouched.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace vl {

class Context;

// The usage-analytics service of this version (its global `analytics`): the
// plug-in on iOS and Android devices, a do-nothing stand-in elsewhere.
class VLAnalyticsV1Service {
public:
    VLAnalyticsV1Service(Context& context, NativePlugin plugin) : context_(context), plugin_(std::move(plugin)) {}

    void init(const std::string& key) const;
    // Debug builds print the event and its parameters and send nothing;
    // release builds send it, and a failing send is logged as "analyticsError".
    void logEvent(const std::string& name, const nlohmann::json& parameters) const;
    // The service's own logging, unprotected.
    void oldLogEvent(const std::string& name, const nlohmann::json& parameters) const;
    bool reachesService() const { return plugin_.available(); }

private:
    bool debugBuild() const;
    Context& context_;
    NativePlugin plugin_;  // missing off devices: every call does nothing
};

class VLAnalyticsV1 {
public:
    static constexpr const char* kUsagePlugin = "plugin.flurry";

    explicit VLAnalyticsV1(Context& context);

    // Load-time effects: the console line, the service started, the
    // unhandled-error listener.
    void load();

    void sendEventHit(const std::string& category, const std::string& action,
                      const std::optional<std::string>& label = {}, std::optional<double> value = {}) const;
    void sendSocialHit(const std::string& network, const std::string& action,
                       const std::optional<std::string>& target = {}) const;

    const VLAnalyticsV1Service& analytics() const { return *service_; }

private:
    std::optional<std::string> storeKey() const;

    Context& context_;
    std::optional<VLAnalyticsV1Service> service_;
    platform::ScopedListener errorListener_;
};

}  // namespace vl
