// VLGeolocation: one shared manager that asks the geolocation service for the
// player's country and publishes it as the observable value `currentLocale`
// (every write posts {"valueChanged", key}) and as `currentGeolocation`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLInternet.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

class VLGeolocation {
public:
    static constexpr const char* kDefaultServiceUrl = "https://geolocation.velmogames.invalid/country";
    // Called with (the manager, the key, the new value).
    using Observer = std::function<void(VLGeolocation&, const std::string&, const nlohmann::json&)>;
    using Token = NotificationToken;

    explicit VLGeolocation(Context& context);

    // The module's load: keeps the transport and asks once.
    void install(HttpGet get, std::string serviceUrl = kDefaultServiceUrl);
    void updateGeolocation();
    std::optional<std::string> getCurrentGeolocation() const;

    // Observers of {"valueChanged", key} on the manager's private center.
    Token registerObserver(const std::string& key, Observer observer);
    void deregister(const Token& token);
    VLNotification& center() { return *center_; }

    // Writes post the change signal; "register" and "deregister" are ignored.
    void set(const std::string& key, nlohmann::json value);
    // Writes without a signal.
    void setQuietly(const std::string& key, nlohmann::json value);
    nlohmann::json get(const std::string& key) const;

private:
    Context& context_;
    HttpGet get_;
    std::string serviceUrl_;
    std::map<std::string, nlohmann::json> values_;
    std::shared_ptr<VLNotification> center_;
};

}  // namespace vl
