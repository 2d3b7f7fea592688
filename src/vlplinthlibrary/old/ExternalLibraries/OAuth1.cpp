// OAuth1: OAuth 1.0 request signing (see the header).
#include "vlplinthlibrary/old/ExternalLibraries/OAuth1.h"

#include <algorithm>
#include <cmath>

#include "platform/Crypto.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl::oauth1 {

std::string percentEncode(std::string_view text) { return platform::urlEscape(text); }

namespace {

// The address's query as decoded pairs, in order, duplicates kept
// (application/x-www-form-urlencoded: '+' is a space).
Params oauthQueryParams(std::string_view query) {
    Params pairs;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) continue;
        const size_t equals = piece.find('=');
        pairs.emplace_back(platform::urlUnescape(piece.substr(0, equals)),
                           equals == std::string_view::npos ? std::string() : platform::urlUnescape(piece.substr(equals + 1)));
    }
    return pairs;
}

}  // namespace

BaseAddress baseAddress(std::string_view url) {
    auto parsed = platform::parseUrl(url);
    if (!parsed) return {std::string(url), {}};
    std::string address = parsed->scheme + "://";
    address += parsed->host.find(':') != std::string::npos ? "[" + parsed->host + "]" : parsed->host;
    const bool defaultPort = parsed->port == 0 || (parsed->scheme == "http" && parsed->port == 80) ||
                             (parsed->scheme == "https" && parsed->port == 443);
    if (!defaultPort) address += ":" + std::to_string(parsed->port);
    address += parsed->path.empty() ? "/" : parsed->path;
    return {address, oauthQueryParams(parsed->query)};
}

std::string signatureBaseString(std::string_view method, std::string_view url, const Params& params) {
    // The address is signed without its query and fragment; the query's
    // parameters are signed with the others (OAuth 1.0, 3.4.1.2 and 3.4.1.3).
    const BaseAddress base = baseAddress(url);
    Params encoded;
    encoded.reserve(params.size() + base.query.size());
    for (const auto& [key, value] : base.query) encoded.emplace_back(percentEncode(key), percentEncode(value));
    for (const auto& [key, value] : params) encoded.emplace_back(percentEncode(key), percentEncode(value));
    std::sort(encoded.begin(), encoded.end());
    std::string joined;
    for (const auto& [key, value] : encoded) {
        if (!joined.empty()) joined += '&';
        joined += key + "=" + value;
    }
    return std::string(method) + "&" + percentEncode(base.address) + "&" + percentEncode(joined);
}

std::string signature(std::string_view baseString, std::string_view consumerSecret, std::string_view tokenSecret) {
    const std::string key = percentEncode(consumerSecret) + "&" + percentEncode(tokenSecret);
    return platform::base64Encode(platform::hmacSha1(key, baseString));
}

Signer::Signer(Context& context) : context_(context) {}

std::string Signer::nonce() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (int i = 0; i < 32; ++i) text += kAlphabet[context_.random().next(0, 61)];
    return text;
}

platform::HttpRequest Signer::signedRequest(const std::string& method, const std::string& url, const Params& params,
                                            const Credentials& credentials, const Params& protocolExtras) {
    Params protocol = {
        {"oauth_consumer_key", credentials.consumerKey},
        {"oauth_nonce", nonce()},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", std::to_string(static_cast<long long>(std::floor(context_.runtime().wallSeconds())))},
        {"oauth_version", "1.0"},
    };
    if (!credentials.token.empty()) protocol.emplace_back("oauth_token", credentials.token);
    protocol.insert(protocol.end(), protocolExtras.begin(), protocolExtras.end());

    Params all = protocol;
    all.insert(all.end(), params.begin(), params.end());
    protocol.emplace_back("oauth_signature", signature(signatureBaseString(method, url, all),
                                                       credentials.consumerSecret, credentials.tokenSecret));

    std::string header = "OAuth ";
    for (size_t i = 0; i < protocol.size(); ++i) {
        if (i > 0) header += ", ";
        header += percentEncode(protocol[i].first) + "=\"" + percentEncode(protocol[i].second) + "\"";
    }
    std::string form;
    for (const auto& [key, value] : params) {
        if (!form.empty()) form += '&';
        form += percentEncode(key) + "=" + percentEncode(value);
    }

    platform::HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers["Authorization"] = header;
    request.headers["Content-Type"] = "application/x-www-form-urlencoded";
    if (method == "GET") {
        if (!form.empty()) request.url += (url.find('?') == std::string::npos ? "?" : "&") + form;
    } else {
        request.body = form;
    }
    return request;
}

void Signer::send(platform::HttpRequest request, AnswerCallback callback) {
    platform::HttpClient* http = context_.http();
    if (http == nullptr) {
        // No network at all: a network error on a later frame, like any other.
        context_.runtime().performWithDelay(0, [callback](const platform::TimerEvent&) { callback(Answer{true, 0, {}}); });
        return;
    }
    http->request(std::move(request), [callback](const platform::HttpResponse& response) {
        callback(Answer{response.isError, response.status, response.body});
    });
}

void Signer::requestToken(const Credentials& consumer, const std::string& callbackUrl, const std::string& url,
                          AnswerCallback callback) {
    Credentials withoutToken{consumer.consumerKey, consumer.consumerSecret, {}, {}};
    send(signedRequest("POST", url, {}, withoutToken, {{"oauth_callback", callbackUrl}}), std::move(callback));
}

void Signer::accessToken(const Credentials& withRequestToken, const std::string& verifier, const std::string& url,
                         AnswerCallback callback) {
    send(signedRequest("POST", url, {}, withRequestToken, {{"oauth_verifier", verifier}}), std::move(callback));
}

void Signer::signedCall(const std::string& url, const Params& params, const Credentials& credentials,
                        const std::string& method, AnswerCallback callback) {
    send(signedRequest(method, url, params, credentials), std::move(callback));
}

}  // namespace vl::oauth1
