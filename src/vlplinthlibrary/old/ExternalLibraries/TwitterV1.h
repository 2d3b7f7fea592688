// TwitterV1: the earlier client of the microblogging service's REST
// interface, loaded only as "vlplinthlibrary.old.ExternalLibraries.Twitter-v1".
// It logs a user in with the three-legged OAuth 1.0 flow (request token, the
// authorisation page in the web popup, access token) and sends signed
// requests for that user. It keeps no state between calls: tokens go to the
// caller. The service's answer in the popup is taken only from the exact
// callback address (scheme, host and path) with the request token it issued.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "vlplinthlibrary/old/ExternalLibraries/OAuth1.h"

namespace vl {

class Context;

class TwitterV1 {
public:
    struct Config {
        std::string key;     // consumer key (a setting)
        std::string secret;  // consumer secret (a setting, never printed)
        std::string webURL;  // where the service sends the browser back
    };
    struct Callbacks {
        std::function<void(const std::map<std::string, std::string>&)> onSuccess;
        std::function<void(const std::string&)> onError;
        std::function<void()> onCancel;
    };
    struct Request {
        std::string key, secret, access_token, access_token_secret;
        std::string label;   // not sent
        std::string path;    // below the REST root, e.g. "statuses/update.json"
        std::string method;  // "GET" or "POST"
        oauth1::Params params;
        // The decoded answer and false; or an empty record, true and the body.
        std::function<void(const nlohmann::json&, bool failed, const std::string& body)> callback;
    };

    explicit TwitterV1(Context& context);

    void login(const Config& config, Callbacks callbacks);
    void send_request(Request request);

    // The service's API host ("https://api.twitter.com"); a setting.
    void setApiHost(std::string host) { apiHost_ = std::move(host); }
    const std::string& apiHost() const { return apiHost_; }

    // "a=1&b=2" split at "&" and each item at its first "=".
    static std::map<std::string, std::string> splitAnswer(const std::string& text);

private:
    struct Flow;
    void onRequestToken(const std::shared_ptr<Flow>& flow, const oauth1::Answer& answer);
    bool onPopupAddress(const std::shared_ptr<Flow>& flow, const std::string& address);
    void onAccessToken(const std::shared_ptr<Flow>& flow, const oauth1::Answer& answer);
    void setIndicator(bool visible);

    Context& context_;
    oauth1::Signer signer_;
    std::string apiHost_ = "https://api.twitter.com";
};

}  // namespace vl
