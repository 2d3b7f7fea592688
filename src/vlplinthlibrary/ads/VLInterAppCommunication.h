// VLInterAppCommunication: opens another of the maker's apps through its URL
// scheme with an authenticated payload {bundleId, appName, data} (this app's
// build settings and the caller's data), and shows that app's store page
// when it does not open. Targets are records {scheme, appleID, nookAppEAN,
// bundleID}, passed directly or looked up by id in the configuration module
// VLInterAppCommunicationConfig; an id it lacks finds no target and does
// nothing but warn.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

class VLInterAppCommunication {
public:
    static constexpr const char* kConfigName = "VLInterAppCommunicationConfig";

    explicit VLInterAppCommunication(Context& context);

    // `secureOptions` as secureData takes them ({types}); by default no extra kinds.
    void redirectTo(const nlohmann::json& idOrConfig, const nlohmann::json& data,
                    const nlohmann::json& secureOptions = {{"types", nlohmann::json::object()}});
    bool isInstalled(const nlohmann::json& idOrConfig);

private:
    std::optional<nlohmann::json> targetOf(const nlohmann::json& idOrConfig) const;
    bool open(const std::string& link) const;

    Context& context_;
};

}  // namespace vl
