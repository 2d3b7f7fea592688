// VLGeolocation: the player's country as an observable value.
#include "vlplinthlibrary/core/VLGeolocation.h"

#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Asks a web service for the player's country and keeps the answer in a key-value map whose writes
// can be observed. install stores the transport and address and starts the first request; the
// reply is written under two keys, and set posts its writes to the private center, where
// registerObserver attaches listeners. A failed request or a reply that is not a json object
// leaves the earlier values in place.
VLGeolocation::VLGeolocation(Context& context)
    : context_(context), center_(std::make_shared<VLNotification>(context)) {}

void VLGeolocation::install(HttpGet get, std::string serviceUrl) {
    get_ = get ? std::move(get) : offlineHttpGet(context_);
    serviceUrl_ = std::move(serviceUrl);
    updateGeolocation();
}

void VLGeolocation::updateGeolocation() {
    // Before install there is no transport, and the call does nothing.
    if (!get_) return;
    // The callback keeps a bare this, so the manager must outlive a pending request.
    get_(serviceUrl_, [this](bool isError, const std::string& body) {
        if (isError) return;
        platform::JsonDecodeResult decoded = platform::decodeJson(body);
        if (!decoded.value || !decoded.value->is_object()) return;
        // An answer without a country makes the country absent (and says so).
        const nlohmann::json country = decoded.value->value("country", nlohmann::json());
        set("currentLocale", country);
        // Stored after the currentLocale signal is posted, so an observer running inside that post
        // still finds the earlier country here.
        setQuietly("currentGeolocation", country);
    });
}

std::optional<std::string> VLGeolocation::getCurrentGeolocation() const {
    auto it = values_.find("currentGeolocation");
    if (it == values_.end() || !it->second.is_string()) return std::nullopt;
    return it->second.get<std::string>();
}

VLGeolocation::Token VLGeolocation::registerObserver(const std::string& key, Observer observer) {
    return center_->registerListener(SignalPath{"valueChanged", key},
                                     [this, observer](VLNotification&, const nlohmann::json& payload) {
                                         // The payload is [key, value].
                                         observer(*this, payload.at(0).get<std::string>(), payload.at(1));
                                     });
}

void VLGeolocation::deregister(const Token& token) { center_->deregister(token); }

// Null is the absent value: it removes the key.
void VLGeolocation::setQuietly(const std::string& key, nlohmann::json value) {
    if (key == "register" || key == "deregister") return;
    if (value.is_null()) {
        values_.erase(key);
    } else {
        values_[key] = std::move(value);
    }
}

void VLGeolocation::set(const std::string& key, nlohmann::json value) {
    // Tested here as well as in setQuietly; otherwise a dropped write would still post a signal.
    if (key == "register" || key == "deregister") return;
    // Stored before the post, so an observer that calls get(key) reads the new value.
    setQuietly(key, value);
    center_->notify(SignalPath{"valueChanged", key}, nlohmann::json::array({key, value}));
}

nlohmann::json VLGeolocation::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nlohmann::json() : it->second;
}

}  // namespace vl
