// VLURLSchemeHandler: building links and taking in the one that opened the app.
#include "vlplinthlibrary/ads/VLURLSchemeHandler.h"

#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLDataAuth.h"

namespace vl {

using nlohmann::json;

VLURLSchemeHandler::VLURLSchemeHandler(Context& context) : context_(context) {}

std::string VLURLSchemeHandler::escape(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (const unsigned char byte : text) {
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                           byte == '_';
        if (plain) {
            escaped += static_cast<char>(byte);
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

std::string VLURLSchemeHandler::buildURL(const std::string& scheme, const json& params) const {
    const std::string link = scheme + "://" + kAuthority + kPath;
    const std::string text = platform::encodeJson(params);
    if (text.empty()) return link;
    return link + ";" + escape(text);
}

void VLURLSchemeHandler::init() {
    auto& events = context_.runtime().events();
    listener_ = platform::ScopedListener(events, events.addListener("system", [this](const platform::Event& event) {
        if (!event.data.is_object() || event.data.value("type", "") != platform::system_event::kOpen) return;
        if (event.data.contains("url") && event.data["url"].is_string()) handleOpen(event.data["url"]);
    }));
}

void VLURLSchemeHandler::handleOpen(const std::string& url) {
    if (!platform::parseUrl(url)) return;
    json payload = payloadOf(url);
    params_ = payload.is_null() ? json::object() : payload;
    auto& center = context_.get<VLNotification>();
    if (payload.is_null()) {
        center.notify(kApplicationOpenedFromURL);
    } else {
        center.notify(kApplicationOpenedFromURL, payload);
    }
}

json VLURLSchemeHandler::payloadOf(const std::string& url) const {
    const size_t schemeEnd = url.find("://");
    const size_t pathStart = url.find('/', schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
    const size_t separator = pathStart == std::string::npos ? std::string::npos : url.find(';', pathStart);
    if (separator == std::string::npos) return nullptr;
    std::string escaped = url.substr(separator + 1);
    escaped = escaped.substr(0, escaped.find_first_of("?#"));
    if (escaped.size() > kMaxPayloadBytes) {
        context_.get<VLLogger>().printLine("WARNING : VLURLSchemeHandler: refused an oversized link payload");
        return nullptr;
    }
    json decoded = platform::decodeJsonOrDiscarded(platform::urlUnescape(escaped));
    if (decoded.is_discarded() || decoded.is_null()) return nullptr;
    if (!VLDataAuth(context_).authenticateData(decoded).first) {
        context_.get<VLLogger>().printLine("WARNING : VLURLSchemeHandler: refused a link payload that does not authenticate");
        return nullptr;
    }
    return decoded;
}

}  // namespace vl
