// VLPersistenceAnalytics: the analytics calls of the persistence services
// (event hits of save-data versions, cloud save and experience; the remote
// configuration event). Start-up points them at the analytics front; until
// then they do nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

class VLPersistenceAnalytics {
public:
    explicit VLPersistenceAnalytics(Context&) {}
    VLPersistenceAnalytics() = default;

    std::function<void(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                       const std::optional<double>& value)>
        sendEventHit;
    std::function<void(const std::string& event, const nlohmann::json& params, const nlohmann::json& options)> logEvent;

    void hit(const std::string& category, const std::string& action, const std::optional<std::string>& label = {},
             const std::optional<double>& value = {}) const {
        if (sendEventHit) sendEventHit(category, action, label, value);
    }
    void event(const std::string& name, const nlohmann::json& params, const nlohmann::json& options) const {
        if (logEvent) logEvent(name, params, options);
    }
};

}  // namespace vl
