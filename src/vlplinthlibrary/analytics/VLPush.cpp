// VLPush: token registration over HTTPS and arriving push notifications.
#include "vlplinthlibrary/analytics/VLPush.h"

#include <cctype>
#include <regex>

#include "platform/Crypto.h"
#include "platform/Http.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

using json = nlohmann::json;

namespace {

// Turns notification events into two actions: a remote registration sends its token to the push
// service, and a remote notification may open a link found in its text. The constructor sets up
// config_, presenter_ and opener_, then listens. From there control runs from onNotification
// either to registerToken or through receivedNotification, openLink and linkOf to opener_.
// Settings are read through configText, whose empty result covers both a missing and a non-string
// value; for the service address, link pattern and link base that counts as not set.
std::string configText(const json& config, const char* key) {
    return config.contains(key) && config[key].is_string() ? config[key].get<std::string>() : std::string();
}

// Last gate for both ways linkOf makes a link, so a configured base address with another scheme or
// without a host yields no link either.
bool isWebAddress(const std::string& url) {
    const auto parsed = platform::parseUrl(url);
    return parsed && (parsed->scheme == "http" || parsed->scheme == "https") && !parsed->host.empty();
}

}  // namespace

VLPush::VLPush(Context& context) : context_(context) {
    // A configuration that is not an object leaves config_ as the empty object, so every setting
    // reads as not set.
    if (json config = configurationModule(context, kConfigName); config.is_object()) config_ = std::move(config);
    presenter_ = [this](const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                        std::function<void(int)> answer) {
        // Without an alert service the answer is never called, so a notification arriving in the
        // foreground opens nothing.
        auto* alerts = context_.find<platform::Alerts>();
        if (alerts == nullptr) return;
        alerts->show(title, text, buttons, [answer](const platform::AlertAnswer& pressed) { answer(pressed.index); });
    };
    opener_ = [this](const std::string& url) {
        if (auto* ui = context_.find<platform::NativeUi>()) ui->openURL(url);
    };
    // The listener is added last, so that presenter_ and opener_ are in place before an event can
    // reach them.
    auto& events = context.runtime().events();
    listener_ = platform::ScopedListener(
        events, events.addListener("notification", [this](const platform::Event& event) { onNotification(event.data); }));
}

void VLPush::onNotification(const json& event) {
    const std::string type = event.value("type", "");
    if (type == "remoteRegistration") {
        if (event.contains("token") && event["token"].is_string()) registerToken(event["token"].get<std::string>());
    } else if (type == "remote") {
        receivedNotification(event);
    }
}

void VLPush::registerToken(const std::string& token) {
    const std::string service = configText(config_, "serviceURL");
    platform::HttpClient* http = context_.http();
    // All three are needed: an address to send to, a client to send with and a token to send.
    if (service.empty() || http == nullptr || token.empty()) return;
    platform::HttpRequest request;
    request.maxBodyBytes = platform::kMaxSmallAnswerBytes;
    request.method = "PUT";
    // The token becomes one path segment; unescaped, a "/" or "?" in it would change the address.
    request.url = service + "/api/device_tokens/" + platform::urlEscape(token);
    request.headers["Authorization"] =
        "Basic " + platform::base64Encode(configText(config_, "appKey") + ":" + configText(config_, "appSecret"));
    http->request(std::move(request), [](const platform::HttpResponse&) {});  // the answer is not needed
}

void VLPush::receivedNotification(const json& notification) {
    const std::string text = configText(notification, "alert");
    // With the game in the foreground the player decides; in other states, a missing one included,
    // the link is opened at once.
    if (notification.value("applicationState", "") == "active") {
        presenter_("Push Alert", text, {"Close", "View"}, [this, text](int button) {
            // Answers count from 1 in the order of the button list: 1 is "Close", 2 is "View" and
            // 0 a dismissed alert.
            if (button == 2) openLink(text);
        });
        return;
    }
    openLink(text);
}

void VLPush::openLink(const std::string& text) {
    if (auto link = linkOf(text)) opener_(*link);
}

std::optional<std::string> VLPush::linkOf(const std::string& text) const {
    if (size_t at = text.find("http://"); at != std::string::npos) {
        size_t end = at + 7;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end > at + 7) {
            std::string link = text.substr(at, end - at);
            if (isWebAddress(link)) return link;
        }
    }
    // With the default pattern the text "Try Star Cave! Now" captures "Try Star Cave", because %P*
    // stops at the punctuation mark; the loop below makes it "try-star-cave", which goes behind
    // the base address.
    const std::string pattern = configText(config_, "linkRegex").empty() ? kDefaultLinkPattern
                                                                          : configText(config_, "linkRegex");
    const std::string base = configText(config_, "linkBaseURL").empty() ? kDefaultLinkBaseURL
                                                                         : configText(config_, "linkBaseURL");
    std::smatch match;
    try {
        const std::regex expression(patternToRegex(pattern));
        // The link is built from group 1, so a pattern without a group, or one whose group took no
        // part in the match, gives no link.
        if (!std::regex_search(text, match, expression) || match.size() < 2 || !match[1].matched) return std::nullopt;
    } catch (const std::regex_error&) {
        // A configured pattern that is no valid regex counts as no match instead of throwing into
        // the event listener.
        return std::nullopt;
    }
    std::string path = match[1].str();
    for (char& c : path) {
        // The casts are needed because these functions are undefined for negative char values,
        // which bytes outside ASCII can have.
        c = std::isspace(static_cast<unsigned char>(c)) ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string link = base + path;
    if (!isWebAddress(link)) return std::nullopt;
    return link;
}

// Translates in one pass, with inSet as the only state: "[tT]%P*" becomes "[tT][^[:punct:]]*".
std::string VLPush::patternToRegex(const std::string& pattern) {
    std::string regex;
    // Gives the class name without its outer brackets, so that it fits inside a set as well; upper
    // case, which negates, is left to the caller.
    auto classOf = [](char letter) -> std::string {
        switch (std::tolower(static_cast<unsigned char>(letter))) {
            case 'a': return "[:alpha:]";
            case 'd': return "[:digit:]";
            case 's': return "[:space:]";
            case 'w': return "[:alnum:]";
            case 'p': return "[:punct:]";
            case 'l': return "[:lower:]";
            case 'u': return "[:upper:]";
            case 'c': return "[:cntrl:]";
            case 'x': return "[:xdigit:]";
            default: return "";
        }
    };
    bool inSet = false;  // inside [...], where '-' is a range
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char next = pattern[++i];
            const std::string named = classOf(next);
            const bool negated = std::isupper(static_cast<unsigned char>(next));
            if (named.empty()) {
                // Not a class letter, so the character is meant literally: "%." becomes "\.".
                regex += '\\';
                regex += next;
            } else if (inSet) {
                regex += named;  // a negated class inside a set is not supported: taken as the class
            } else {
                regex += std::string(negated ? "[^" : "[") + named + "]";
            }
        } else if (c == '[' || c == ']') {
            inSet = c == '[';
            regex += c;
        } else if (c == '-' && inSet) {
            regex += c;
        } else if (c == '-') {
            // Outside a set "a-" becomes "a*?"; inside one, "a-z" stays a range.
            regex += "*?";  // the shortest repetition
        } else if (c == '.' || c == '(' || c == ')' || c == '*' || c == '+' || c == '?' ||
                   c == '^' || c == '$') {
            regex += c;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ') {
            regex += c;
        } else {
            // Characters such as "|" and "{" have a meaning in a regex but none in this syntax, so
            // they are escaped to match themselves.
            regex += '\\';
            regex += c;
        }
    }
    return regex;
}

}  // namespace vl
