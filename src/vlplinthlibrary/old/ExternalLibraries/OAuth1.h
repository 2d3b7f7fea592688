// OAuth1: request signing with HMAC-SHA1 as OAuth 1.0 publishes it. A signed
// request carries its protocol parameters (consumer key, token, nonce,
// timestamp, signature, and the callback or verifier of the token steps) in
// the "Authorization" header, never in the address; its own parameters go in
// the query of a GET and in the form body of a POST. Secrets only key the
// signature and are never sent or printed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace vl {

class Context;

namespace oauth1 {

using Param = std::pair<std::string, std::string>;
using Params = std::vector<Param>;

// RFC 3986 percent-encoding (everything but A-Z a-z 0-9 - . _ ~).
std::string percentEncode(std::string_view text);
// The address as OAuth 1.0 signs it: scheme and host in lower case, the
// port only when it is not the scheme's own, the path ("/" when empty), no
// query or fragment; and the query's parameters, decoded.
struct BaseAddress {
    std::string address;
    Params query;
};
BaseAddress baseAddress(std::string_view url);
// METHOD&encoded-address&encoded-sorted-parameters, the parameters being
// `params` and those of the address's query.
std::string signatureBaseString(std::string_view method, std::string_view url, const Params& params);
// Base64 of HMAC-SHA1 keyed by the encoded secrets joined by "&".
std::string signature(std::string_view baseString, std::string_view consumerSecret, std::string_view tokenSecret);

struct Credentials {
    std::string consumerKey, consumerSecret;
    std::string token, tokenSecret;  // empty before the access token exists
};

// Network failure (or false) and the answer's body, as the client reports them.
struct Answer {
    bool networkError = false;
    long status = 0;
    std::string body;
};
using AnswerCallback = std::function<void(const Answer&)>;

class Signer {
public:
    explicit Signer(Context& context);

    // The signed request: `protocolExtras` (oauth_callback, oauth_verifier)
    // are signed and sent with the protocol parameters.
    platform::HttpRequest signedRequest(const std::string& method, const std::string& url, const Params& params,
                                        const Credentials& credentials, const Params& protocolExtras = {});
    void send(platform::HttpRequest request, AnswerCallback callback);

    void requestToken(const Credentials& consumer, const std::string& callbackUrl, const std::string& url,
                      AnswerCallback callback);
    void accessToken(const Credentials& withRequestToken, const std::string& verifier, const std::string& url,
                     AnswerCallback callback);
    void signedCall(const std::string& url, const Params& params, const Credentials& credentials,
                    const std::string& method, AnswerCallback callback);

private:
    std::string nonce();
    Context& context_;
};

}  // namespace oauth1
}  // namespace vl
