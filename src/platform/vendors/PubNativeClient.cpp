// PubNativeClient: the native-ad API's requests, answers and icons (see the header).
#include "platform/vendors/PubNativeClient.h"

#include <algorithm>
#include <cctype>

#include "platform/Crypto.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/Url.h"

namespace platform::vendors {

using nlohmann::json;

namespace {

// Sends an ad request as an HTTP GET, reads the JSON answer and hands the listener the ads whose
// icons were downloaded. Control runs from send to takeAnswer, through one downloadIcon per kept
// record, to finish, with a shared Answer carrying the listener and the partial results. All HTTP
// traffic goes through sendTracked, which notes each request in inFlight_ until it is answered.
// The client must be owned by a shared_ptr, as create makes it, because callbacks and ads reach it
// through weak_from_this.
constexpr size_t kMaxIconBytes = 2u << 20;
constexpr size_t kErrorExcerptBytes = 200;

// A missing field and one that is not a string both read as empty, so callers need only one test.
std::string textOf(const json& record, const char* field) {
    auto it = record.find(field);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The icon's kind from the end of its address's path, when it is a known one.
std::string imageExtension(const std::string& url) {
    auto parsed = parseUrl(url);
    if (!parsed) return ".png";
    const std::string& path = parsed->path;
    const size_t dot = path.rfind('.');
    // A last dot that has a slash after it belongs to a directory: "/v1.2/icon" has no extension
    // and gets ".png".
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return ".png";
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {".png", ".jpg", ".jpeg", ".gif"})
        if (extension == known) return extension;
    return ".png";
}

std::string withQuery(const std::string& endpoint, const std::string& query) {
    if (query.empty()) return endpoint;
    // An endpoint that already carries a query is extended with "&" instead of a second "?".
    return endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace

// --- request ---

void PubNativeRequest::setParameter(const std::string& name, std::optional<std::string> value) {
    auto it = std::find_if(parameters_.begin(), parameters_.end(), [&](const auto& entry) { return entry.first == name; });
    if (!value) {
        if (it != parameters_.end()) parameters_.erase(it);
    } else if (it != parameters_.end()) {
        // Replacing in place keeps the name's position in the query; a name that was removed and
        // set again goes to the end.
        it->second = std::move(*value);
    } else {
        parameters_.emplace_back(name, std::move(*value));
    }
}

std::optional<std::string> PubNativeRequest::parameter(const std::string& name) const {
    for (const auto& [key, value] : parameters_)
        if (key == name) return value;
    return std::nullopt;
}

std::string PubNativeRequest::query() const {
    std::string text;
    for (const auto& [key, value] : parameters_) {
        if (!text.empty()) text += '&';
        text += urlEscape(key) + "=" + urlEscape(value);
    }
    return text;
}

// --- ad ---

PubNativeAd::PubNativeAd(std::weak_ptr<PubNativeClient> client, json record, std::string iconFile)
    : client_(std::move(client)), record_(std::move(record)), iconFile_(std::move(iconFile)) {}

// False when the client is gone, the record has no click_url, or the client was given no way to
// open addresses.
bool PubNativeAd::open() const {
    auto client = client_.lock();
    const std::string target = textOf(record_, "click_url");
    return client && !target.empty() && client->openUrl(target);
}

// Keeps no record of earlier calls, so each call pings the impression beacons again. Does nothing
// once the client is gone.
void PubNativeAd::reportImpression() const {
    auto client = client_.lock();
    if (!client) return;
    auto beacons = record_.find("beacons");
    if (beacons == record_.end() || !beacons->is_array()) return;
    for (const auto& beacon : *beacons) {
        if (!beacon.is_object() || textOf(beacon, "type") != "impression") continue;
        if (std::string url = textOf(beacon, "url"); !url.empty()) client->ping(url);
    }
}

// --- client ---

// One sent request: its listener, then the answer's ads while their icons download.
struct PubNativeClient::Answer {
    Listener listener;
    // records and iconFiles run in parallel: the same index means the same ad.
    std::vector<json> records;
    std::vector<std::string> iconFiles;  // empty for an icon that failed
    size_t pendingIcons = 0;
    bool answered = false;
};

std::shared_ptr<PubNativeClient> PubNativeClient::create(Runtime& runtime, const Files& files,
                                                         PubNativeClientParams params) {
    return std::make_shared<PubNativeClient>(runtime, files, std::move(params));
}

PubNativeClient::PubNativeClient(Runtime& runtime, const Files& files, PubNativeClientParams params)
    : runtime_(runtime), files_(files), params_(std::move(params)) {}

PubNativeClient::~PubNativeClient() {
    if (params_.http == nullptr) return;
    // Callbacks lock a weak pointer that has already expired here, so none of them can reach the
    // client while it is being destroyed.
    for (auto id : inFlight_) params_.http->cancel(id);
}

std::string PubNativeClient::iconFileName(const std::string& iconUrl) {
    // The same address gives the same name each time, so a repeated download goes to the same
    // file.
    return kIconPrefix + sha1Hex(iconUrl) + imageExtension(iconUrl);
}

void PubNativeClient::send(const PubNativeRequest& request, Listener listener) {
    auto answer = std::make_shared<Answer>();
    answer->listener = std::move(listener);
    std::weak_ptr<PubNativeClient> self = weak_from_this();
    if (params_.endpoint.empty() || params_.http == nullptr) {
        // Nowhere to ask: no ad, on a later frame like any answer.
        runtime_.post([self, answer] {
            if (auto client = self.lock()) client->finish(answer);
        });
        return;
    }
    // Without a readable ad_count there is no limit. "3" keeps at most 3 ads, "-2" is raised to 0
    // and keeps none, and "abc" makes stol throw, which leaves the limit off.
    size_t maxAds = SIZE_MAX;
    if (auto count = request.parameter("ad_count")) {
        try {
            maxAds = static_cast<size_t>(std::max(0L, std::stol(*count)));
        } catch (const std::exception&) {
        }
    }
    HttpRequest get;
    get.url = withQuery(params_.endpoint, request.query());
    get.timeoutSeconds = params_.timeoutSeconds;
    get.maxBodyBytes = kMaxDocumentBodyBytes;
    sendTracked(std::move(get), [answer, maxAds](PubNativeClient& client, const HttpResponse& response) {
        if (response.isError) {
            client.finish(answer, response.error.empty() ? "request failed" : response.error);
        } else if (response.status < 200 || response.status > 299) {
            client.finish(answer, "HTTP status " + std::to_string(response.status));
        } else {
            client.takeAnswer(answer, response.body, maxAds);
        }
    });
}

void PubNativeClient::sendTracked(HttpRequest request,
                                  std::function<void(PubNativeClient&, const HttpResponse&)> answered) {
    std::weak_ptr<PubNativeClient> self = weak_from_this();
    // The callback is built before request returns the id, so the two share this cell. The answer
    // must come after the id is stored and inserted below, or the erase would miss it.
    auto id = std::make_shared<HttpRequestId>(0);
    *id = params_.http->request(std::move(request), [self, id, answered = std::move(answered)](const HttpResponse& response) {
        // This strong reference keeps the client alive until answered returns, even if the
        // listener drops the last outside one.
        auto client = self.lock();
        if (!client) return;
        client->inFlight_.erase(*id);
        answered(*client, response);
    });
    inFlight_.insert(*id);
}

void PubNativeClient::takeAnswer(const std::shared_ptr<Answer>& answer, const std::string& body, size_t maxAds) {
    JsonDecodeResult decoded = decodeJson(body);
    if (!decoded.value || !decoded.value->is_object()) {
        finish(answer, "malformed answer: " + (decoded.value ? std::string("not a record") : decoded.error));
        return;
    }
    const json& document = *decoded.value;
    // A missing status, or one that is not a string, counts as a failure too.
    if (textOf(document, "status") != "ok") {
        std::string message = textOf(document, "error_message");
        finish(answer, message.empty() ? "the answer's status is not ok" : escapedExcerpt(message, kErrorExcerptBytes));
        return;
    }
    auto ads = document.find("ads");
    if (ads != document.end() && ads->is_array()) {
        for (const auto& ad : *ads) {
            // Only kept records count towards the limit: with maxAds 2 and a first ad without
            // icon_url, the second and third are kept.
            if (answer->records.size() >= maxAds) break;
            if (ad.is_object() && !textOf(ad, "icon_url").empty()) answer->records.push_back(ad);
        }
    }
    answer->iconFiles.assign(answer->records.size(), std::string());
    // The full count is set before the first download starts, so finish cannot run while icons are
    // still to be requested.
    answer->pendingIcons = answer->records.size();
    // With no icon to wait for, no download would ever call finish, so the listener is answered
    // here with an empty list.
    if (answer->records.empty()) {
        finish(answer);
        return;
    }
    for (size_t i = 0; i < answer->records.size(); ++i) downloadIcon(answer, i);
}

void PubNativeClient::downloadIcon(const std::shared_ptr<Answer>& answer, size_t index) {
    const std::string url = textOf(answer->records[index], "icon_url");
    const std::string name = iconFileName(url);
    HttpRequest get;
    get.url = url;
    get.timeoutSeconds = params_.timeoutSeconds;
    get.maxBodyBytes = kMaxIconBytes;
    get.downloadTo = files_.pathFor(name, Directory::Caches);
    sendTracked(std::move(get), [answer, index, name](PubNativeClient& client, const HttpResponse& response) {
        if (!response.isError && response.file) answer->iconFiles[index] = name;
        // A failed icon counts down as well; otherwise one bad download would keep the listener
        // waiting for good.
        if (--answer->pendingIcons == 0) client.finish(answer);
    });
}

void PubNativeClient::finish(const std::shared_ptr<Answer>& answer, std::optional<std::string> error) {
    // Moving the listener out below and setting answered before the call make a second finish,
    // even one from inside the listener, do nothing.
    if (answer->answered || !answer->listener) return;
    answer->answered = true;
    std::vector<PubNativeAdPtr> ads;
    if (!error) {
        for (size_t i = 0; i < answer->records.size(); ++i) {
            // The answer's order is kept: if the second of three icons fails, the listener gets
            // the first and third ads. If all fail it gets no ads and no error.
            if (answer->iconFiles[i].empty()) continue;
            ads.push_back(std::make_shared<PubNativeAd>(weak_from_this(), answer->records[i], answer->iconFiles[i]));
        }
    }
    Listener listener = std::move(answer->listener);
    listener(error, ads);
}

bool PubNativeClient::openUrl(const std::string& url) const { return params_.openUrl && params_.openUrl(url); }

void PubNativeClient::ping(const std::string& url) {
    if (params_.http == nullptr) return;
    HttpRequest get;
    get.url = url;
    get.timeoutSeconds = params_.timeoutSeconds;
    get.maxBodyBytes = kMaxSmallAnswerBytes;
    // The answer is ignored, but the request is still tracked so that the destructor can cancel
    // it.
    sendTracked(std::move(get), [](PubNativeClient&, const HttpResponse&) {});
}

}  // namespace platform::vendors
