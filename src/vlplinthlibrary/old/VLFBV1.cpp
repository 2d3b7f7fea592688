// VLFBV1: the queue, the plug-in's listener, the response processors and the
// direct score and achievement posts of the first social-network client.
#include "vlplinthlibrary/old/VLFBV1.h"

#include "vlplinthlibrary/old/VLFBOldEvents.h"

#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Plugins.h"
#include "platform/Url.h"
#include "platform/native/Alerts.h"
#include "platform/vendors/SocialNetwork.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/social/VLFBCommon.h"

namespace vl {

using json = nlohmann::json;
using fbold::decodedResponse;
using fbold::isError;
using fbcommon::matchesFilters;

const VLFBV1::Permissions VLFBV1::defaultPermissions = {"basic_info", "publish_stream", "user_likes", "friends_likes",
                                                        "publish_actions"};

VLFBV1::VLFBV1(Context& context) : context_(context) {}

VLFBV1::~VLFBV1() {
    *alive_ = false;
    if (plugin_) plugin_->setFBConnectListener({});
}

void VLFBV1::debugPrint(const std::string& line) const { fbold::debugPrint(context_, line); }

std::string VLFBV1::graphURL() const {
    const std::string url = config_.value("graphURL", std::string());
    return url.empty() ? kDefaultGraphURL : url;
}

void VLFBV1::load() {
    json config = configurationModule(context_, kConfigName);
    config_ = config.is_object() ? config : json::object();
    plugin_ = fbold::socialPlugin(context_, "VLFB-v1");
    if (!plugin_) return;
    std::weak_ptr<bool> alive = alive_;
    plugin_->setFBConnectListener([this, alive](const json& event) {
        if (auto living = alive.lock(); living && *living) fbListener(event);
    });
}

bool VLFBV1::didLogin() { return context_.get<VLSettingsFile>().readBool(kDidLoginKey, false); }

// --- operations ---

VLFBV1::RequestPtr VLFBV1::graphRequest(const std::string& path, std::optional<std::string> method,
                                        Callback callback) {
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = path;
    request->httpMethod = std::move(method);
    request->callback = std::move(callback);
    return request;
}

void VLFBV1::login(Callback callback, std::optional<Permissions> permissions) {
    auto request = std::make_shared<Request>();
    request->type = FB_LOGIN;
    request->permission = permissions ? *permissions : defaultPermissions;
    request->callback = std::move(callback);
    makeRequest(request);
}

void VLFBV1::logout(Callback callback) {
    auto request = std::make_shared<Request>();
    request->type = FB_LOGOUT;
    request->callback = std::move(callback);
    makeRequest(request);
}

void VLFBV1::postToWall(json info, Callback callback, const std::string& userId) {
    if (!callback) {
        callback = [this](const json& answer) {
            if (answer.is_null() || isError(answer)) return;
            showAlert("Share on Facebook", "Message posted!", "Ok");
        };
    }
    auto request = graphRequest(userId + "/feed", "POST", std::move(callback));
    request->params = std::move(info);
    request->processResponse = &VLFBV1::processResponse;
    makeRequest(request);
}

void VLFBV1::postPhotoToUserAlbum(const std::string&, const std::string& baseDir, const std::string& fileName,
                                  Callback callback) {
    auto request = graphRequest("me/photos", "POST", std::move(callback));
    request->params = {{"source", {{"baseDir", baseDir}, {"filename", fileName}, {"type", "image"}}}};
    request->processResponse = &VLFBV1::processResponse;
    makeRequest(request);
}

void VLFBV1::showDialog() {
    auto request = std::make_shared<Request>();
    request->type = FB_SHOW_DIALOG;
    request->action = "stream.publish";
    request->params = json::object();
    makeRequest(request);
}

void VLFBV1::getPlatformInfo() {
    auto request = graphRequest("platform", std::nullopt, {});
    request->cleanbuffer = true;
    makeRequest(request);
}

void VLFBV1::getUserInfo(Callback callback, const std::string& userId) {
    std::weak_ptr<bool> alive = alive_;
    auto request = graphRequest(userId, std::nullopt, [this, alive, callback = std::move(callback)](const json& answer) {
        // Whichever user was asked for, the answer's id is the one posts use.
        if (auto living = alive.lock(); living && *living && answer.is_object() && answer.contains("id") &&
                                        answer["id"].is_string() && !isError(answer)) {
            userId_ = answer["id"].get<std::string>();
        }
        if (callback) callback(answer);
    });
    request->cleanbuffer = true;
    request->processResponse = &VLFBV1::processResponse;
    makeRequest(request);
}

void VLFBV1::getUserFriends(Callback callback, const std::string& userId) {
    auto request = graphRequest(userId + "/friends", std::nullopt, std::move(callback));
    request->cleanbuffer = true;
    request->processResponse = &VLFBV1::processResponseData;
    makeRequest(request);
}

void VLFBV1::getUserFriendsWithApp(Callback callback, const std::string& userId) {
    auto request = graphRequest(userId + "/friends?fields=name,installed", std::nullopt, std::move(callback));
    request->cleanbuffer = true;
    request->processResponse = &VLFBV1::processResponseDataWithFilters;
    request->processResponseParams = {{"installed", true}};
    makeRequest(request);
}

void VLFBV1::likeObject(const std::string& objectId, Callback callback) {
    auto request = graphRequest(objectId + "/likes", "POST", std::move(callback));
    request->cleanbuffer = true;
    makeRequest(request);
}

// --- the queue ---

void VLFBV1::makeRequest(RequestPtr request) {
    if (!request) return;
    if (current_) {
        queue_.push_front(std::move(request));
        return;
    }
    debugPrint("MAKING REQUEST OLD type " + std::to_string(request->type) + " " + request->path + request->action);
    if (!loggedIn_ && request->type != FB_LOGIN) {
        // The request runs after the log-in, which is taken before it.
        queue_.push_front(std::move(request));
        login();
        return;
    }
    current_ = request;
    if (request->cleanbuffer) buffer_ = json::array();
    send(request);
}

void VLFBV1::send(const RequestPtr& request) {
    request->callId = nextCallId_++;
    if (!plugin_) return;
    switch (request->type) {
        case FB_LOGIN: plugin_->login(request->permission, request->callId); break;
        case FB_LOGOUT: plugin_->logout(request->callId); break;
        case FB_REQUEST:
            plugin_->request(request->path, request->httpMethod.value_or(""), request->params, request->callId);
            break;
        default: plugin_->showDialog(request->action, request->params, request->callId); break;
    }
}

void VLFBV1::finishCurrentRequest() {
    RequestPtr request = std::move(current_);
    current_.reset();
    if (!request) return;
    debugPrint("FINISH currentRequest (" + std::to_string(buffer_.is_array() ? buffer_.size() : 1) + " entries)");
    if (request->callback) request->callback(buffer_);
    takeNextRequest();
}

void VLFBV1::takeNextRequest() {
    if (current_ || queue_.empty()) return;  // a callback may have started one
    RequestPtr next = queue_.back();
    queue_.pop_back();
    makeRequest(next);
}

// Every waiting request hears the error and stays queued; the current one
// ends with it. After a failed log-in the queue waits for the next request
// to finish: taking the next one at once would only log in again, and a
// network that keeps failing would repeat the error without end.
void VLFBV1::onError(const json& errorEvent, bool fromSession) {
    const std::deque<RequestPtr> waiting = queue_;
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        if ((*it)->callback) (*it)->callback(errorEvent);
    }
    RequestPtr request = std::move(current_);
    current_.reset();
    if (request && request->callback) request->callback(errorEvent);
    if (!fromSession) takeNextRequest();
}

// --- the plug-in's events ---

void VLFBV1::onSession(const std::string& phase) {
    auto& settings = context_.get<VLSettingsFile>();
    if (phase == "login") {
        loggedIn_ = true;
        settings.write(kDidLoginKey, true);
    } else if (phase == "logout" || phase == "loginFailed" || phase == "loginCancelled") {
        loggedIn_ = false;
        queue_.clear();  // the requests that waited are dropped without callbacks
        settings.write(kDidLoginKey, false);
    }
}

void VLFBV1::fbListener(json event) {
    if (!event.is_object()) return;
    if (event.contains("requestId") && event["requestId"].is_number_unsigned() &&
        (!current_ || current_->callId != event["requestId"].get<std::uint64_t>())) {
        return;  // no request of ours waits for it
    }
    const std::string type = event.value("type", std::string());
    const std::string phase = event.value("phase", std::string());
    debugPrint("FB LISTENER " + type + " " + phase + (isError(event) ? " error" : ""));
    if (isError(event)) {
        const json response = event.value("response", json());
        showAlert("FB-Error", response.is_string() ? response.get<std::string>() : std::string(), "OK");
        onError(event, type == "session");
        return;
    }
    if (!current_) return;
    if (type == "session") {
        onSession(phase);
        finishCurrentRequest();
    } else if (type == "request") {
        const json answer = decodedResponse(event);
        RequestPtr running = current_;
        if (!running->processResponse ||
            (running->processResponse(*this, answer, running->processResponseParams) && current_ == running)) {
            finishCurrentRequest();
        }
    } else if (type == "dialog") {
        finishCurrentRequest();
    }
}

// --- response processors ---

bool VLFBV1::processResponse(VLFBV1& client, const json& answer, const json&) {
    client.buffer_ = answer;
    return true;
}

bool VLFBV1::processResponseData(VLFBV1& client, const json& answer, const json&) {
    return processResponseDataWithFilters(client, answer, nullptr);
}

bool VLFBV1::processResponseDataWithFilters(VLFBV1& client, const json& answer, const json& filters) {
    if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array()) return true;
    if (!client.buffer_.is_array()) client.buffer_ = json::array();
    for (const auto& entry : answer["data"]) {
        if (matchesFilters(entry, filters)) client.buffer_.push_back(entry);
    }
    const json paging = answer.value("paging", json());
    if (!paging.is_object() || !paging.contains("next") || !paging["next"].is_string() || !client.current_) return true;
    const std::string next = paging["next"].get<std::string>();
    const std::string root = client.graphURL();
    if (next.rfind(root, 0) != 0) return true;  // a link off the graph API is not followed
    // A repeated link, or a list past the page limit, ends with what it has.
    const std::string path = next.substr(root.size());
    if (const auto step = client.current_->pages.follow(client.current_->path, path, client.current_->params);
        step != VLPageTrail::Step::Follow) {
        client.debugPrint(pageTrailNote("VLFB-v1", step, client.current_->pages.pages()));
        return true;
    }
    RequestPtr request = client.current_;
    request->path = path;
    request->cleanbuffer = false;
    client.current_.reset();
    client.makeRequest(request);
    return false;
}

// --- direct posts ---

void VLFBV1::withUserId(std::function<void(const std::string& userId)> post) {
    if (userId_) {
        post(*userId_);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    getUserInfo([this, alive, post = std::move(post)](const json&) {
        if (auto living = alive.lock(); living && *living && userId_) post(*userId_);
    });
}

// The application token travels in the form body, never in the address.
void VLFBV1::postDirect(const std::string& path, const std::string& query, std::function<void(const json&)> done) {
    const std::string token = config_.value("appToken", std::string());
    platform::HttpClient* http = context_.http();
    if (token.empty() || http == nullptr) {
        debugPrint("VLFB-v1: no application token or HTTP client; nothing posted");
        done(json{{"error", {{"message", "not sent"}}}});
        return;
    }
    platform::HttpRequest request;
    request.method = "POST";
    request.url = graphURL() + path + "?" + query;
    request.headers["Content-Type"] = "application/x-www-form-urlencoded";
    request.body = platform::buildQuery({{"access_token", token}});
    request.maxBodyBytes = platform::kMaxSmallAnswerBytes;
    std::weak_ptr<bool> alive = alive_;
    http->request(std::move(request), [alive, done = std::move(done)](const platform::HttpResponse& response) {
        if (auto living = alive.lock(); !living || !*living) return;
        if (response.isError) {
            done(json{{"error", {{"message", response.error}}}});
            return;
        }
        auto decoded = platform::decodeJson(response.body);
        done(decoded.value ? *decoded.value : json());
    });
}

void VLFBV1::setScore(long long score, std::function<void()> callback) {
    withUserId([this, score, callback = std::move(callback)](const std::string& userId) {
        postDirect(platform::urlEscape(userId) + "/scores", "score=" + std::to_string(score), [callback](const json&) {
            if (callback) callback();
        });
    });
}

void VLFBV1::completeAchievement(const std::string& achievementURL, Callback callback) {
    withUserId([this, achievementURL, callback = std::move(callback)](const std::string& userId) {
        postDirect(platform::urlEscape(userId) + "/achievements", "achievement=" + platform::urlEscape(achievementURL),
                   [callback](const json& answer) {
                       bool didComplete = true;
                       if (answer.is_object() && answer.contains("error")) {
                           const json& error = answer["error"];
                           didComplete = error.is_object() && error.value("code", 0) == kAlreadyCompletedCode;
                       }
                       if (callback) callback(json{{"didComplete", didComplete}});
                   });
    });
}

void VLFBV1::showAlert(const std::string& title, const std::string& message, const std::string& button) {
    if (auto* alerts = context_.find<platform::Alerts>()) alerts->show(title, message, {button});
}

}  // namespace vl
