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

// Builds outgoing links and takes in the one that opened the app. Outgoing, the JSON text is
// escaped and put behind the first ";" of a fixed authority and path. Incoming, a system open
// event passes through parsing, a size limit, decoding and authentication before its record
// replaces params_ and observers are notified. A URL that cannot be parsed changes nothing and
// notifies nobody.
VLURLSchemeHandler::VLURLSchemeHandler(Context& context) : context_(context) {}

std::string VLURLSchemeHandler::escape(const std::string& text) { return platform::urlEscapeWordCharacters(text); }

std::string VLURLSchemeHandler::buildURL(const std::string& scheme, const json& params) const {
    const std::string link = scheme + "://" + kAuthority + kPath;
    const std::string text = platform::encodeJson(params);
    if (text.empty()) return link;
    return link + ";" + escape(text);
}

void VLURLSchemeHandler::init() {
    auto& events = context_.runtime().events();
    // The callback captures this, so the handler has to stay at its address while listening.
    listener_ = platform::ScopedListener(events, events.addListener("system", [this](const platform::Event& event) {
        if (!event.data.is_object() || event.data.value("type", "") != platform::system_event::kOpen) return;
        if (event.data.contains("url") && event.data["url"].is_string()) handleOpen(event.data["url"]);
    }));
}

void VLURLSchemeHandler::handleOpen(const std::string& url) {
    const auto parsed = platform::parseUrl(url);
    if (!parsed) return;
    json payload = payloadOf(*parsed);
    // Set before notifying, so an observer that reads params() sees this link's payload, not the
    // previous one.
    params_ = payload.is_null() ? json::object() : payload;
    auto& center = context_.get<VLNotification>();
    if (payload.is_null()) {
        center.notify(kApplicationOpenedFromURL);
    } else {
        center.notify(kApplicationOpenedFromURL, payload);
    }
}

json VLURLSchemeHandler::payloadOf(const platform::Url& url) const {
    // Escaping turns ";" into "%3b", so the first one found is the separator.
    const size_t separator = url.path.find(';');
    if (separator == std::string::npos) return nullptr;
    const std::string escaped = url.path.substr(separator + 1);
    // Measured on the escaped text, where an escaped byte takes three characters; exactly 65536
    // characters still pass.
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
