// DummyOmniata: the simulator's Omniata web client.
#include "vlplinthlibrary/analytics/DummyOmniata.h"

#include <map>

#include <fmt/format.h>

#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace vl {

namespace {

using json = nlohmann::json;

// Turns plug-in style calls into GET requests and hands the channel's content to a single
// callback. call unpacks the arguments, init stores the identity that track and channel put into
// their queries, and both send through get, which drops answers arriving after destruction. init
// has to come before channel, which otherwise answers null, while track sends empty texts for an
// identity not yet set. Addresses are printed without the key.
std::string queryText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return fmt::format("{:.14g}", value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    return platform::encodeJson(value);
}

std::optional<std::string> textArg(const json& args, size_t index) {
    // A value of another type counts as missing; nothing is converted.
    if (!args.is_array() || index >= args.size() || !args[index].is_string()) return std::nullopt;
    return args[index].get<std::string>();
}

std::optional<std::string> configuredUrl(Context& context, const char* key) {
    const json config = configurationModule(context, DummyOmniata::kConfigName);
    // A key that is absent or holds no text leaves the address unset, which track and channel
    // treat as not configured.
    if (!config.is_object() || !config.contains(key) || !config[key].is_string()) return std::nullopt;
    return config[key].get<std::string>();
}

}  // namespace

DummyOmniata::DummyOmniata(Context& context, DummyOmniataParams params) : context_(context), params_(std::move(params)) {
    // An address given by the caller wins; the configuration is read just for those left out.
    if (!params_.eventBaseUrl) params_.eventBaseUrl = configuredUrl(context, "eventBaseUrl");
    if (!params_.channelBaseUrl) params_.channelBaseUrl = configuredUrl(context, "channelBaseUrl");
}

// Requests and timers hold a weak reference to this flag and check it before they touch the
// object.
DummyOmniata::~DummyOmniata() { *alive_ = false; }

void DummyOmniata::print(const std::string& line) const { context_.get<VLLogger>().printLine(line); }

json DummyOmniata::call(std::string_view function, json args) {
    if (function == "init") {
        init(textArg(args, 0).value_or(""), textArg(args, 1).value_or(""), textArg(args, 2).value_or(""));
    } else if (function == "track") {
        // Missing parameters become an empty record, so the event still goes out with its name and
        // identity.
        track(textArg(args, 0).value_or(""), textArg(args, 1).value_or("{}"));
    } else if (function == "channel") {
        // The result does not come back from here: call returns null, and the content reaches the
        // handler given to setCallback.
        channel(args.is_array() && !args.empty() ? args[0] : json());
    }
    // trackLoad, trackRevenue and enablePushNotifications do nothing here.
    return nullptr;
}

void DummyOmniata::setCallback(std::string, Callback callback) { channelHandler_ = std::move(callback); }

void DummyOmniata::init(const std::string& apiKey, const std::string& userId, const std::string& org) {
    apiKey_ = apiKey;
    userId_ = userId;
    org_ = org;
}

// Rebuilds the query piece by piece: "/channel?api_key=K&uid=7" becomes "/channel?uid=7". Empty
// pieces are dropped as well, and an address without a query comes back unchanged.
std::string DummyOmniata::withoutApiKey(const std::string& url) {
    const size_t question = url.find('?');
    if (question == std::string::npos) return url;
    std::string kept;
    size_t start = question + 1;
    while (start <= url.size()) {
        size_t end = url.find('&', start);
        // The last piece has no "&" after it; taking the end of the text puts the next start past
        // the size, which ends the loop.
        if (end == std::string::npos) end = url.size();
        const std::string piece = url.substr(start, end - start);
        // The name must stand at the start of the piece, so a parameter such as "my_api_key=1" is
        // kept.
        if (!piece.empty() && piece.rfind("api_key=", 0) != 0) kept += (kept.empty() ? "" : "&") + piece;
        start = end + 1;
    }
    return url.substr(0, question + 1) + kept;
}

void DummyOmniata::get(const std::string& url, std::function<void(bool ok, const std::string& body)> done) {
    platform::HttpClient* http = context_.http();
    if (http == nullptr) {
        // With no client the callback runs before get returns, otherwise when the response
        // arrives.
        done(false, "");
        return;
    }
    platform::HttpRequest request;
    request.maxBodyBytes = platform::kMaxSmallAnswerBytes;
    request.url = url;
    std::weak_ptr<bool> alive = alive_;
    http->request(std::move(request), [alive, done = std::move(done)](const platform::HttpResponse& response) {
        auto living = alive.lock();
        // The callbacks passed in use the object, so they must not run once it is gone.
        if (!living || !*living) return;
        done(!response.isError, response.body);
    });
}

void DummyOmniata::track(const std::string& eventName, const std::string& encodedParameters) {
    json parameters = platform::decodeJsonOrDiscarded(encodedParameters);
    // Text that is no JSON object is replaced by an empty record; the event is sent without the
    // caller's parameters.
    if (!parameters.is_object()) parameters = json::object();
    // Written after decoding, so these four fields overwrite parameters of the same name from the
    // caller.
    parameters["om_event_type"] = eventName;
    parameters["api_key"] = apiKey_.value_or("");
    parameters["uid"] = userId_.value_or("");
    parameters["om_delta"] = 0;
    if (!params_.eventBaseUrl) {
        print("DummyOmniata: no event address configured; event '" + eventName + "' not sent");
        return;
    }
    // The map sorts by name, which gives the same parameters the same address whatever their
    // order.
    std::map<std::string, std::string> query;
    for (const auto& [key, value] : parameters.items()) query[key] = queryText(value);
    const std::string url = *params_.eventBaseUrl + "/event?" + platform::buildQuery(query);
    print("DummyOmniata: posting event to Omniata - " + withoutApiKey(url));
    get(url, [](bool, const std::string&) {});
}

void DummyOmniata::channel(const json& channelId) {
    // All three init values are required, although org is not part of the address.
    const bool known = apiKey_ && userId_ && org_ && (channelId.is_number() || channelId.is_string());
    if (!known || !params_.channelBaseUrl) {
        std::weak_ptr<bool> alive = alive_;
        // Answers from a timer, so the handler does not run inside the caller's channel call.
        context_.runtime().performWithDelay(0, [this, alive](const platform::TimerEvent&) {
            if (auto living = alive.lock(); living && *living) answerChannel(nullptr);
        });
        return;
    }
    const std::string url = *params_.channelBaseUrl + "/channel?api_key=" + platform::urlEscape(*apiKey_) +
                            "&uid=" + platform::urlEscape(*userId_) + "&channel_id=" +
                            platform::urlEscape(queryText(channelId));
    print("DummyOmniata: GETing url " + withoutApiKey(url));
    get(url, [this](bool ok, const std::string& body) {
        print("DummyOmniata: got response from channel");
        // A failed transfer, an empty body and an answer without content all reach the handler as
        // null.
        if (!ok || body.empty()) {
            print("DummyOmniata: ERROR");
            answerChannel(nullptr);
            return;
        }
        const json answer = platform::decodeJsonOrDiscarded(body);
        if (answer.is_object() && answer.contains("content")) {
            print("DummyOmniata: DATA");
            printTable(answer["content"], {}, [this](const std::string& line) { print(line); });
            // The handler receives the content as JSON text, not as a record, and has to decode
            // it.
            answerChannel(platform::encodeJson(answer["content"]));
        } else {
            print("DummyOmniata: NO DATA");
            answerChannel(nullptr);
        }
    });
}

void DummyOmniata::answerChannel(const json& content) {
    if (channelHandler_) channelHandler_(content);
}

}  // namespace vl
