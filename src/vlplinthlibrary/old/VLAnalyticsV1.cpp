// VLAnalyticsV1: the earlier analytics front (see the header).
#include "vlplinthlibrary/old/VLAnalyticsV1.h"

#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace vl {

using json = nlohmann::json;

bool VLAnalyticsV1Service::debugBuild() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

void VLAnalyticsV1Service::init(const std::string& key) const {
    if (plugin_.available()) plugin_.call("init", json::array({key}));
}

void VLAnalyticsV1Service::oldLogEvent(const std::string& name, const json& parameters) const {
    if (plugin_.available()) plugin_.call("logEvent", json::array({name, parameters.is_null() ? json::object() : parameters}));
}

void VLAnalyticsV1Service::logEvent(const std::string& name, const json& parameters) const {
    if (debugBuild()) {
        auto& logger = context_.get<VLLogger>();
        logger.printLine(name);
        printTable(parameters, {}, [&logger](const std::string& line) { logger.printLine(line); });
        return;
    }
    try {
        oldLogEvent(name, parameters);
    } catch (const std::exception&) {
        // The failure is reported once; a failing report is dropped, so a
        // broken service never reports its own reports without end.
        try {
            oldLogEvent("analyticsError", json{{"event", name}});
        } catch (const std::exception&) {
        }
    }
}

VLAnalyticsV1::VLAnalyticsV1(Context& context) : context_(context) {}

std::optional<std::string> VLAnalyticsV1::storeKey() const {
    const auto* root = context_.find<VLConfigRoot>();
    if (root == nullptr || !root->store) return std::nullopt;
    const json config = configurationModule(context_, "VLAnalyticsConfig");
    auto keyOf = [&config](const char* field) -> std::optional<std::string> {
        if (config.is_object() && config.contains(field) && config[field].is_string()) return config[field].get<std::string>();
        return std::string();  // a missing key starts the service without one
    };
    if (root->store->isSet("google")) return keyOf("android");
    if (root->store->isSet("apple")) return keyOf("iOS");
    if (root->store->isSet("amazon")) return keyOf("amazon");
    return std::nullopt;
}

void VLAnalyticsV1::load() {
    context_.get<VLLogger>().printLine("Using old analytics !!!");
    const auto* devices = context_.find<VLDevices>();
    const bool onDevice = devices != nullptr && (devices->ios || devices->android) && !devices->simulator;
    service_.emplace(context_, onDevice ? NativePlugin::find(context_, kUsagePlugin, false) : NativePlugin());
    if (auto key = storeKey()) service_->init(*key);

    auto& events = context_.runtime().events();
    errorListener_ = platform::ScopedListener(events, events.addListener("unhandledError", [this](const platform::Event& event) {
        const json& data = event.data;
        json parameters = json::object();
        parameters["error"] = data.value("errorMessage", json(""));
        parameters["stackTrace"] = data.value("stackTrace", json(""));
        service_->logEvent("plinthError", parameters);
    }));
}

void VLAnalyticsV1::sendEventHit(const std::string& category, const std::string& action,
                                 const std::optional<std::string>& label, std::optional<double> value) const {
    std::string name = category + "-" + action;
    if (label) name += "-" + *label;
    if (value) name += "-" + fmt::format("{:.14g}", *value);
    service_->logEvent(name, json::object());
}

void VLAnalyticsV1::sendSocialHit(const std::string& network, const std::string& action,
                                  const std::optional<std::string>& target) const {
    sendEventHit(network, action, target);
}

}  // namespace vl
