// VLURLSchemeHandler: links between the maker's apps and the handling of a
// URL that opened this app. A link is "<scheme>://velmogames/data;" followed
// by the payload's JSON text, escaped (every byte but an ASCII letter, digit
// or underscore becomes "%" and two lower-case hex digits). When the app is
// opened by a URL (the system event "applicationOpen" with `url`), the text
// after the first ";" of its path is unescaped and decoded. Anyone can open
// the app with any link, so the payload is taken only when it is a secure
// data record whose integrity digest checks out (VLDataAuth) and its escaped
// text is at most kMaxPayloadBytes long; it is then kept as params() and
// posted with "kApplicationOpenedFromURL". Anything else leaves params()
// empty and posts the notification without a payload.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/Url.h"

namespace vl {

class Context;

class VLURLSchemeHandler {
public:
    static constexpr const char* kApplicationOpenedFromURL = "kApplicationOpenedFromURL";
    static constexpr const char* kAuthority = "velmogames";
    static constexpr const char* kPath = "/data";
    // Far above any record the apps exchange; a longer link is not decoded at all.
    static constexpr size_t kMaxPayloadBytes = 64 * 1024;

    explicit VLURLSchemeHandler(Context& context);

    std::string buildURL(const std::string& scheme, const nlohmann::json& params = nlohmann::json::object()) const;
    // Listens for the system's open-by-URL events; once, when the module loads.
    void init();
    // The payload of the latest URL that opened the app ({} before and after a refused one).
    const nlohmann::json& params() const { return params_; }

    static std::string escape(const std::string& text);

private:
    void handleOpen(const std::string& url);
    // The secure record the URL carries, or null.
    nlohmann::json payloadOf(const platform::Url& url) const;

    Context& context_;
    nlohmann::json params_ = nlohmann::json::object();
    platform::ScopedListener listener_;
};

}  // namespace vl
