// PubNativeClient: a client of the PubNative native-ad API. A request is a
// set of query parameters sent as an HTTP GET to the API's endpoint; the
// answer's ads come back once their icons are downloaded into the caches
// directory. Each ad opens its click target outside the app and reports its
// impression through the answer's impression beacons. Without an endpoint
// (the desktop build's default) every request answers "no ad".
//
// Answer shape: {"status": "ok", "ads": [{"icon_url", "click_url",
// "beacons": [{"type": "impression", "url"}], ...}]}, or {"status": "error",
// "error_message"}. An ad without an icon that downloads is left out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Http.h"

namespace platform {
class Files;
class Runtime;
}  // namespace platform

namespace platform::vendors {

class PubNativeClient;

// The query of one ad request, in the order its names were first set.
class PubNativeRequest {
public:
    // A later value for a name replaces the earlier one; no value removes the
    // name, so it is not sent.
    void setParameter(const std::string& name, std::optional<std::string> value);
    std::optional<std::string> parameter(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& parameters() const { return parameters_; }
    // "a=1&b=x%20y", escaped.
    std::string query() const;

private:
    std::vector<std::pair<std::string, std::string>> parameters_;
};

// One ad of an answer.
class PubNativeAd {
public:
    PubNativeAd(std::weak_ptr<PubNativeClient> client, nlohmann::json record, std::string iconFile);

    // The ad as the API described it (title, description, cta_text, ...).
    const nlohmann::json& record() const { return record_; }
    // The downloaded icon's file name in the caches directory.
    const std::string& iconFile() const { return iconFile_; }
    // Opens the click target outside the app; false when it cannot.
    bool open() const;
    // Calls the ad's impression beacons.
    void reportImpression() const;

private:
    std::weak_ptr<PubNativeClient> client_;
    nlohmann::json record_;
    std::string iconFile_;
};
using PubNativeAdPtr = std::shared_ptr<PubNativeAd>;

struct PubNativeClientParams {
    // The API's native-ads address; empty: no ad is ever served.
    std::string endpoint;
    HttpClient* http = nullptr;  // null: no network, no ad
    // Opens an address outside the app (the platform's native UI).
    std::function<bool(const std::string& url)> openUrl;
    double timeoutSeconds = 15;
};

class PubNativeClient : public std::enable_shared_from_this<PubNativeClient> {
public:
    // Called once: an error text, or the ads (possibly none) with their icons on disk.
    using Listener =
        std::function<void(const std::optional<std::string>& error, const std::vector<PubNativeAdPtr>& ads)>;
    static constexpr const char* kIconPrefix = "pubnative-icon-";

    // `runtime`, `files` and the HTTP client must outlive the client.
    static std::shared_ptr<PubNativeClient> create(Runtime& runtime, const Files& files, PubNativeClientParams params);
    PubNativeClient(Runtime& runtime, const Files& files, PubNativeClientParams params);
    ~PubNativeClient();  // cancels what is in flight; no listener runs after it
    PubNativeClient(const PubNativeClient&) = delete;
    PubNativeClient& operator=(const PubNativeClient&) = delete;

    PubNativeRequest newRequest() const { return {}; }
    void send(const PubNativeRequest& request, Listener listener);

    const std::string& endpoint() const { return params_.endpoint; }
    // The caches-directory name of an icon downloaded from `iconUrl`: made from
    // a digest of the address, so nothing in it chooses the path.
    static std::string iconFileName(const std::string& iconUrl);

private:
    friend class PubNativeAd;
    struct Answer;

    void takeAnswer(const std::shared_ptr<Answer>& answer, const std::string& body, std::size_t maxAds);
    void downloadIcon(const std::shared_ptr<Answer>& answer, std::size_t index);
    // Answers the listener once: the error, or the ads whose icons downloaded.
    void finish(const std::shared_ptr<Answer>& answer, std::optional<std::string> error = std::nullopt);
    bool openUrl(const std::string& url) const;
    void ping(const std::string& url);
    // Sends `request`, remembered until its answer so the destructor can cancel
    // it; `answered` runs only while the client lives.
    void sendTracked(HttpRequest request, std::function<void(PubNativeClient&, const HttpResponse&)> answered);

    Runtime& runtime_;
    const Files& files_;
    PubNativeClientParams params_;
    std::set<std::uint64_t> inFlight_;  // HTTP requests not yet answered
};

}  // namespace platform::vendors
