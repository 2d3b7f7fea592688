// TwitterV1: OAuth 1.0 login and signed requests (see the header).
#include "vlplinthlibrary/old/ExternalLibraries/TwitterV1.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Url.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// The run of characters after `marker` up to the next "&".
std::string fieldAfter(const std::string& body, const std::string& marker) {
    const auto start = body.find(marker);
    if (start == std::string::npos) return {};
    const auto from = start + marker.size();
    return body.substr(from, body.find('&', from) - from);
}

std::string bodyOrNil(const std::string& body) { return body.empty() ? "nil" : body; }

}  // namespace

// One login in progress: its request token stays its own.
struct TwitterV1::Flow {
    Config config;
    Callbacks callbacks;
    std::string requestToken, requestTokenSecret;
    bool ended = false;

    void error(const std::string& message) {
        if (ended) return;
        ended = true;
        if (callbacks.onError) callbacks.onError(message);
    }
    void cancel() {
        if (ended) return;
        ended = true;
        if (callbacks.onCancel) callbacks.onCancel();
    }
    void success(const std::map<std::string, std::string>& fields) {
        if (ended) return;
        ended = true;
        if (callbacks.onSuccess) callbacks.onSuccess(fields);
    }
};

TwitterV1::TwitterV1(Context& context) : context_(context), signer_(context) {}

std::map<std::string, std::string> TwitterV1::splitAnswer(const std::string& text) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('&', start), text.size());
        const std::string item = text.substr(start, end - start);
        if (const auto equals = item.find('='); equals != std::string::npos)
            fields[platform::urlUnescape(item.substr(0, equals))] = platform::urlUnescape(item.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

void TwitterV1::setIndicator(bool visible) {
    if (auto* ui = context_.find<platform::NativeUi>()) ui->setActivityIndicator(visible);
}

void TwitterV1::login(const Config& config, Callbacks callbacks) {
    auto flow = std::make_shared<Flow>();
    flow->config = config;
    flow->callbacks = std::move(callbacks);
    if (config.key.empty() || config.secret.empty()) return flow->error("Missing API keys");
    if (config.webURL.empty()) return flow->error("Missing callback address");
    setIndicator(true);
    signer_.requestToken({config.key, config.secret, {}, {}}, config.webURL, apiHost_ + "/oauth/request_token",
                         [this, flow](const oauth1::Answer& answer) { onRequestToken(flow, answer); });
}

void TwitterV1::onRequestToken(const std::shared_ptr<Flow>& flow, const oauth1::Answer& answer) {
    setIndicator(false);
    // Only a request that never reached the server is a network error; an
    // HTTP error's body then fails the token check below.
    if (answer.networkError) {
        return flow->error(fmt::format("Network error getting Request Token. Status: {}, Content: {}", answer.status,
                                       bodyOrNil(answer.body)));
    }
    flow->requestToken = fieldAfter(answer.body, "oauth_token=");
    flow->requestTokenSecret = fieldAfter(answer.body, "oauth_token_secret=");
    if (flow->requestToken.empty()) return flow->error("Missing request token in oAuth request. Got: " + answer.body);

    auto* ui = context_.find<platform::NativeUi>();
    if (ui == nullptr) return flow->error("No web popup to show the authorisation page");
    const ScreenGeometry& screen = context_.get<VLScreenDimensions>().geometry();
    platform::WebPopupOptions options;
    options.urlRequest = [this, flow](const nlohmann::json& event) {
        return onPopupAddress(flow, event.value("url", std::string()));
    };
    ui->showWebPopup({screen.screenLeft, screen.screenTop, screen.screenWidth, screen.screenHeight},
                     apiHost_ + "/oauth/authenticate?oauth_token=" + platform::urlEscape(flow->requestToken),
                     std::move(options));
}

// Answers whether the popup stays open.
bool TwitterV1::onPopupAddress(const std::shared_ptr<Flow>& flow, const std::string& address) {
    if (flow->ended) return false;
    const auto url = platform::parseUrl(address);
    const auto callback = platform::parseUrl(flow->config.webURL);
    const bool atCallback = url && callback && url->scheme == callback->scheme && url->host == callback->host &&
                            url->port == callback->port && url->path == callback->path;
    if (atCallback) {
        const auto values = url->queryValues();
        const auto token = values.find("oauth_token");
        const auto verifier = values.find("oauth_verifier");
        if (token == values.end()) {
            flow->cancel();  // the player denied access
        } else if (token->second != flow->requestToken || verifier == values.end()) {
            flow->error("Refused an authorisation answer for another request token");
        } else {
            Config& config = flow->config;
            signer_.accessToken({config.key, config.secret, flow->requestToken, flow->requestTokenSecret},
                                verifier->second, apiHost_ + "/oauth/access_token",
                                [this, flow](const oauth1::Answer& answer) { onAccessToken(flow, answer); });
        }
        return false;
    }
    const auto host = platform::parseUrl(apiHost_);
    const bool onAuthorisationPages = url && host && url->scheme == host->scheme && url->host == host->host &&
                                      url->port == host->port && url->path.rfind("/oauth", 0) == 0;
    if (!onAuthorisationPages) {
        flow->cancel();  // the player left the authorisation pages
        return false;
    }
    return true;
}

void TwitterV1::onAccessToken(const std::shared_ptr<Flow>& flow, const oauth1::Answer& answer) {
    if (answer.networkError) {
        return flow->error(fmt::format("Network error getting Access Token. Status: {}, Content: {}", answer.status,
                                       bodyOrNil(answer.body)));
    }
    const auto fields = splitAnswer(answer.body);
    if (fields.empty()) return flow->error("Request -> Access Token conversion response in unexpect format: " + answer.body);
    flow->success(fields);
}

void TwitterV1::send_request(Request request) {
    const std::string url = apiHost_ + "/1.1/" + request.path;
    auto callback = std::move(request.callback);
    signer_.signedCall(url, request.params,
                       {request.key, request.secret, request.access_token, request.access_token_secret}, request.method,
                       [callback](const oauth1::Answer& answer) {
                           if (!callback) return;
                           nlohmann::json decoded = nlohmann::json::parse(answer.body, nullptr, false);
                           if (answer.body.empty() || decoded.is_discarded()) {
                               callback(nlohmann::json::object(), true, answer.body);
                           } else {
                               callback(decoded, false, answer.body);
                           }
                       });
}

}  // namespace vl
