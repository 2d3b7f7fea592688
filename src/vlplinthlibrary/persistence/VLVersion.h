// VLVersion: the version of the player's saved data, brought up to the
// version this build expects by the game's migration steps (one version at a
// time, each stored as soon as it succeeds), or set up on a first install.
// The same start-up call records installs and build updates ("VL-General"
// hits, "kLoggedVersion", the install time).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

inline constexpr const char* kVLVersionNumber = "VLVersionNumber";

struct VLVersionConfig {
    int version = 1;
    // Step n turns data of version n-1 into version n; it answers success.
    std::map<int, std::function<bool()>> fixtures;
    std::vector<std::function<void()>> initialSetup;
};

struct VLVersionParams {
    // When absent, the configuration VLVersionConfig is read: `version`,
    // `fixtures` ({"n": {"module", "load"}} or a list from version 2 on) and
    // `initialSetup` ([{"module", "init"}]), whose records name a function of
    // a module offering `contract::NamedFunctions`.
    std::optional<VLVersionConfig> config;
    // The build's `version`; when absent it is read from "VLBuildSettings.json".
    std::optional<std::string> buildVersion;
};

class VLVersion {
public:
    explicit VLVersion(Context& context) : VLVersion(context, VLVersionParams{}) {}
    VLVersion(Context& context, VLVersionParams params);

    // True when a save-data version was stored before the call.
    bool init();
    void forwardToVersion(int target);
    bool canForwardToVersion(const nlohmann::json& version) const;
    std::optional<int> getVersion() const;
    bool isFirstSession() const { return firstSession_; }
    nlohmann::json getInstallTime() const;
    nlohmann::json getInstallLocalDateTime() const;
    const VLVersionConfig& config() const;
    // Runs the function {`module`, `load`} names and answers what it answers;
    // throws vl::Error when the module has no function of that name.
    nlohmann::json loadFixture(const nlohmann::json& step);

private:
    VLVersionConfig configFrom(const nlohmann::json& file);
    std::function<nlohmann::json()> namedFunction(const nlohmann::json& step, const char* field);
    void setVersion(const nlohmann::json& version);
    std::string buildVersion() const;

    Context& context_;
    VLVersionParams params_;
    bool firstSession_ = false;
};

}  // namespace vl
