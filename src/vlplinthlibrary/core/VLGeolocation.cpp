// VLGeolocation: the player's country as an observable value.
#include "vlplinthlibrary/core/VLGeolocation.h"

#include <vector>

#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

VLGeolocation::VLGeolocation(Context& context) : context_(context) {}

void VLGeolocation::install(HttpGet get, std::string serviceUrl) {
    get_ = get ? std::move(get) : offlineHttpGet(context_);
    serviceUrl_ = std::move(serviceUrl);
    updateGeolocation();
}

void VLGeolocation::updateGeolocation() {
    if (!get_) return;
    get_(serviceUrl_, [this](bool isError, const std::string& body) {
        if (isError) return;
        platform::JsonDecodeResult decoded = platform::decodeJson(body);
        if (!decoded.value || !decoded.value->is_object()) return;
        auto country = decoded.value->find("country");
        if (country == decoded.value->end() || country->is_null()) return;
        set("currentLocale", *country);
        setQuietly("currentGeolocation", *country);
    });
}

std::optional<std::string> VLGeolocation::getCurrentGeolocation() const {
    auto it = values_.find("currentGeolocation");
    if (it == values_.end() || !it->second.is_string()) return std::nullopt;
    return it->second.get<std::string>();
}

VLGeolocation::Token VLGeolocation::registerObserver(const std::string& key, Observer observer) {
    const Token token = nextToken_++;
    observers_.emplace(token, std::make_pair(key, std::move(observer)));
    return token;
}

void VLGeolocation::deregister(Token token) { observers_.erase(token); }

void VLGeolocation::setQuietly(const std::string& key, nlohmann::json value) {
    if (key == "register" || key == "deregister") return;
    values_[key] = std::move(value);
}

void VLGeolocation::set(const std::string& key, nlohmann::json value) {
    if (key == "register" || key == "deregister") return;
    values_[key] = value;
    // Observers registered while the signal is delivered wait for the next one.
    std::vector<Token> tokens;
    for (const auto& [token, entry] : observers_) {
        if (entry.first == key) tokens.push_back(token);
    }
    for (Token token : tokens) {
        auto it = observers_.find(token);
        if (it != observers_.end()) {
            Observer observer = it->second.second;
            observer(*this, key, value);
        }
    }
}

nlohmann::json VLGeolocation::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nlohmann::json() : it->second;
}

}  // namespace vl
