// VLFB: the session, the request queue, time-outs, the plug-in's listener,
// the response processors and the request notifications.
#include "vlplinthlibrary/social/VLFB.h"

#include <algorithm>

#include "platform/Json.h"
#include "platform/Plugins.h"
#include "platform/Runtime.h"
#include "platform/vendors/SocialNetwork.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/social/VLFBCommon.h"

namespace vl {

using json = nlohmann::json;

// Three of the sets below hold the same two names but stay separate objects, so the table in
// permissionsFor ties each operation to its own set and one of them can change without touching
// the others.
const VLFB::Permissions VLFB::basicPermissions = {"public_profile"};
const VLFB::Permissions VLFB::userFriendsPermissions = {"public_profile", "user_friends"};
const VLFB::Permissions VLFB::photoUploadPermissions = {"public_profile", "publish_actions"};
const VLFB::Permissions VLFB::publishStreamPermissions = {"public_profile", "publish_actions"};
const VLFB::Permissions VLFB::publishActionsPermissions = {"public_profile", "publish_actions"};

const std::map<std::string, int>& VLFB::RequestTypes() {
    // Built on the first call and shared afterwards; callers get a reference to this one map,
    // which maps each kind's name to its number, for example "FB_REQUEST" to 3.
    static const std::map<std::string, int> types = {
        {"FB_LOGIN", FB_LOGIN}, {"FB_LOGOUT", FB_LOGOUT}, {"FB_REQUEST", FB_REQUEST}, {"FB_SHOW_DIALOG", FB_SHOW_DIALOG}};
    return types;
}

const VLFB::Permissions& VLFB::permissionsFor(const std::string& operation) {
    // The function returns a reference, so the empty set for unlisted operations has to outlive
    // the call. The table holds addresses of the static sets and not copies of them.
    static const Permissions none;
    static const std::map<std::string, const Permissions*> table = {
        {"setScore", &publishActionsPermissions},     {"deleteScore", &publishActionsPermissions},
        {"postToWall", &basicPermissions},            {"getUserInfo", &basicPermissions},
        {"deleteRequest", &basicPermissions},         {"showRequestDialog", &basicPermissions},
        {"showDialog", &publishStreamPermissions},    {"showMessageDialog", &publishStreamPermissions},
        {"postPhotoToUserAlbum", &photoUploadPermissions}, {"getUserFriends", &userFriendsPermissions}};
    auto found = table.find(operation);
    return found == table.end() ? none : *found->second;
}

namespace {

// The event type that answers each kind of request.
const char* answeringType(int kind) {
    // fbListener compares this text with the event's "type". Log-in and log-out share "session"
    // and are told apart by the event's "phase".
    switch (kind) {
        case VLFB::FB_LOGIN:
        case VLFB::FB_LOGOUT: return "session";
        case VLFB::FB_REQUEST: return "request";
        default: return "dialog";
    }
}

// A record without the field, or an event that is not an object, counts as a success here, so a
// failure has to be marked explicitly, as failureEvent does.
bool isError(const json& event) { return event.is_object() && event.value("isError", false) == true; }

std::string responseText(const json& event) {
    // A missing response and one that is not text both give an empty string, so callers need no
    // check of their own before they search or print it.
    if (!event.is_object() || !event.contains("response")) return {};
    return event["response"].is_string() ? event["response"].get<std::string>() : std::string();
}

// The decoded response text; null when it does not decode.
json decodedResponse(const json& event) {
    // A response that is already structured passes through unchanged; only text goes to the
    // decoder.
    if (event.is_object() && event.contains("response") && !event["response"].is_string()) return event["response"];
    auto decoded = platform::decodeJson(responseText(event));
    return decoded.value ? *decoded.value : json();
}

}  // namespace

VLFB::VLFB(Context& context) : context_(context) {}

// The flag goes down before anything else, so a timer or listener lambda that still runs finds it
// false and leaves the members alone. Then the timers of later(), of the running request and of
// the waiting ones are cancelled, and the plug-in, which may be shared, loses its listener.
// Callbacks of unfinished requests are not called.
VLFB::~VLFB() {
    *alive_ = false;
    auto& runtime = context_.runtime();
    for (platform::TimerId timer : laterTimers_) runtime.cancelTimer(timer);
    if (current_) cancelTimeout(*current_);
    for (auto& waiting : queue_) cancelTimeout(*waiting);
    if (plugin_) plugin_->setFBConnectListener({});
}

bool VLFB::debugBuild() const {
    // A context without a configuration root counts as a release build: nothing is printed and a
    // mismatched event does not throw.
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

void VLFB::debugPrint(const std::string& line) const {
    if (debugBuild()) context_.get<VLLogger>().printLine(line);
}

json& VLFB::clientData() {
    json& settings = context_.get<VLSettingsFile>().get();
    // A missing record, or one of another type, is replaced by an empty object, so callers can
    // index the result at once. The reference points into the live settings, so a change made
    // through it changes them directly.
    if (!settings.contains(kDataKey) || !settings[kDataKey].is_object()) settings[kDataKey] = json::object();
    return settings[kDataKey];
}

std::string VLFB::graphURL() const {
    // value() throws on JSON that is not an object, which is why load() replaces any other
    // configuration with an empty object. A missing or empty address falls back to the default.
    const std::string url = config_.value("graphURL", std::string());
    return url.empty() ? kDefaultGraphURL : url;
}

// --- load ---

void VLFB::load() {
    auto& settings = context_.get<VLSettingsFile>();
    // Only an absent record is created; data kept from an earlier session stays.
    if (settings.read(kDataKey).is_null()) settings.write(kDataKey, json::object());
    chooseSocialPlugin();
    json config = configurationModule(context_, kConfigName);
    config_ = config.is_object() ? config : json::object();
    // A missing or non-numeric setting keeps the default: 30000 ms for log-ins, log-outs and graph
    // requests, 300000 ms for dialogs.
    if (config_.contains("timeoutTime") && config_["timeoutTime"].is_number()) {
        timeoutMs_ = config_["timeoutTime"].get<double>();
    }
    if (config_.contains("dialogTimeoutTime") && config_["dialogTimeoutTime"].is_number()) {
        dialogTimeoutMs_ = config_["dialogTimeoutTime"].get<double>();
    }
    if (!plugin_) return;
    // The listener holds the flag weakly, so it neither keeps the client alive nor touches it
    // after destruction.
    std::weak_ptr<bool> alive = alive_;
    plugin_->setFBConnectListener([this, alive](const json& event) {
        // An error raised while handling an event (a debug build's stop on an
        // unexpected answer) is reported as an unhandled error.
        if (auto living = alive.lock(); living && *living) safeCall(context_, [this, &event] { fbListener(event); });
    });
}

void VLFB::chooseSocialPlugin() {
    const auto* devices = context_.find<VLDevices>();
    const auto* root = context_.find<VLConfigRoot>();
    const std::string libPath = root != nullptr ? root->configVL.libPath : std::string("vlplinthlibrary.");
    // The simulator test comes first and wins if both device flags are set. Without a device
    // record the platform's own plug-in is loaded.
    if (devices != nullptr && devices->simulator) {
        plugin_ = context_.get<VLRequire>().require<platform::vendors::SocialNetworkPlugin>(
            libPath + "VLPluginWrappers.DummyFacebook");
    } else if (devices != nullptr && devices->winphone) {
        plugin_ = context_.get<VLRequire>().require<platform::vendors::SocialNetworkPlugin>(
            libPath + "VLWPWrappers.WPFacebookWrapper");
    } else {
        try {
            plugin_ = context_.plugins().load<platform::vendors::SocialNetworkPlugin>(platform::vendors::SocialNetwork::kName);
        } catch (const Error&) {
            plugin_ = nullptr;  // a context without plug-ins
        }
    }
    if (!plugin_) context_.get<VLLogger>().debugLine("VLFB: no social-network plug-in; every request fails.");
}

// --- state read at once ---

json VLFB::getAccessToken() const {
    // Null stands for "no session", whether the plug-in is absent or has no token. processRequest
    // reads it as "log in first", so without a plug-in a graph request starts an implicit log-in,
    // which handOver fails on the next frame, and that failure reaches the request's own callback.
    if (!plugin_) return nullptr;
    json token = plugin_->getCurrentAccessToken();
    return token.is_object() ? token : json();
}

bool VLFB::didLogin() { return context_.get<VLSettingsFile>().readBool(kDidLoginKey, false); }

void VLFB::completeAchievement(const std::string&) {}

// True only if every needed name is in the token's list. With {"public_profile", "user_friends"}
// needed and only "public_profile" granted the answer is false. An empty set passes as long as
// there is a token, and a token without a list grants nothing else.
bool VLFB::tokenGrants(const Permissions& needed) const {
    const json token = getAccessToken();
    if (!token.is_object()) return false;
    const json granted = token.value("grantedPermissions", json::array());
    if (!granted.is_array()) return needed.empty();
    return std::all_of(needed.begin(), needed.end(), [&granted](const std::string& name) {
        return std::find(granted.begin(), granted.end(), name) != granted.end();
    });
}

// --- operations of the session ---

void VLFB::login() { login(LoginParams{}); }

void VLFB::login(LoginParams params) {
    auto request = std::make_shared<Request>();
    request->type = FB_LOGIN;
    // A log-in that names no permissions asks for the basic set.
    request->permissions = params.permissions ? *params.permissions : basicPermissions;
    request->callback = std::move(params.callback);
    request->blockInterface = params.blockInterface;
    request->queuePush = params.queuePush;
    request->additionalPermissions = params.additionalPermissions;
    request->madeBy = "login";
    makeRequest(request);
}

void VLFB::logout(Callback callback) {
    auto request = std::make_shared<Request>();
    request->type = FB_LOGOUT;
    request->callback = std::move(callback);
    // The log-out goes ahead of all requests already waiting; processLogout then fails those
    // instead of running them.
    request->queuePush = true;
    request->madeBy = "logout";
    makeRequest(request);
}

void VLFB::getPermissions(PermissionParams params) {
    // The cache is keyed by user id and holds the whole processed event. On a hit the callback
    // runs during this call, on a miss only after the plug-in has answered, so callers must cope
    // with both.
    auto& cache = caches_["permissionsCacheId"];
    if (params.invalidateCache) cache.erase(params.userId);
    if (auto cached = cache.find(params.userId); cached != cache.end()) {
        if (params.callback) params.callback(cached->second);
        return;
    }
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = params.userId + "/permissions";
    request->httpMethod = "GET";
    request->processResponse = &VLFB::processResponseData;
    // processResponseData gathers into the shared buffer_, so the request has to start from an
    // empty one.
    request->cleanbuffer = true;
    request->queuePush = params.queuePush;
    request->madeBy = "getPermissions";
    std::weak_ptr<bool> alive = alive_;
    request->callback = [this, alive, userId = params.userId, callback = std::move(params.callback)](const json& event) {
        // Only a success that carries a response is cached, so a failure is asked again next time.
        // The caller's callback runs in either case, even when the client is gone.
        if (auto living = alive.lock(); living && *living && !isError(event) && event.contains("response")) {
            caches_["permissionsCacheId"][userId] = event;
        }
        if (callback) callback(event);
    };
    makeRequest(request);
}

// --- the queue ---

void VLFB::makeRequest(RequestPtr request) {
    if (!request) return;
    // A request can come back here after a page or a log-in; its old timer must not run on into
    // the next wait.
    cancelTimeout(*request);
    // The next request is taken from the back. With A running, B and C made plainly leave the
    // queue as [C, B], so B runs before C. A request D with queuePush then gives [C, B, D] and
    // runs first.
    if (current_) {
        if (request->queuePush) {
            queue_.push_back(std::move(request));
        } else {
            queue_.push_front(std::move(request));
        }
        return;
    }
    processRequest(request);
}

void VLFB::processRequest(const RequestPtr& request) {
    // Runs only while no request is current. Log-in and log-out skip the token and permission
    // checks, since they are what changes the session.
    switch (request->type) {
        case FB_LOGOUT: processLogout(request); return;
        case FB_LOGIN: processLogin(request); return;
        default: break;
    }
    if (getAccessToken().is_null()) {
        processImplicitLogin(request);
        return;
    }
    if (request->cleanbuffer) buffer_ = json::array();
    // A request without a permission set counts as granted. Once requestedPermissions is set the
    // request runs even if the player refused, which keeps a refusal from asking again without
    // end.
    const bool granted = !request->permissions || tokenGrants(*request->permissions);
    if (granted || request->requestedPermissions) {
        runGraphOrDialog(request);
    } else {
        askPermissions(request);
    }
}

void VLFB::processLogout(const RequestPtr& request) {
    // Becoming current first makes requests issued by the callbacks below join the queue instead
    // of starting beside the log-out.
    current_ = request;
    request->pluginCallId = nextCallId_++;
    startTimeout(request, timeoutMs_);
    // Whatever waited would run for a player who is leaving: it fails now,
    // in the order it would have run.
    while (!queue_.empty()) {
        RequestPtr waiting = queue_.back();
        queue_.pop_back();
        cancelTimeout(*waiting);
        if (waiting->callback) waiting->callback(failureEvent());
    }
    postNotification("requestBegan", *request, nullptr);
    handOver(request);
}

void VLFB::processLogin(const RequestPtr& request) {
    current_ = request;
    // The id is assigned before startTimeout, which captures it; otherwise onTimeout would compare
    // an outdated id and ignore the expiry.
    request->pluginCallId = nextCallId_++;
    if (request->blockInterface) showIndicator(true);
    startTimeout(request, timeoutMs_);
    postNotification("requestBegan", *request, nullptr);
    handOver(request);
}

void VLFB::processImplicitLogin(const RequestPtr& waiting) {
    // This log-in becomes current directly, without passing through makeRequest, so nothing
    // waiting can run before it. The original request sits in no queue meanwhile: only the
    // log-in's callback holds it.
    auto login = std::make_shared<Request>();
    login->type = FB_LOGIN;
    login->permissions = basicPermissions;
    login->cleanbuffer = true;
    login->callback = continueAfterLogin(waiting);
    login->madeBy = "implicit login for " + waiting->madeBy;
    current_ = login;
    login->pluginCallId = nextCallId_++;
    if (waiting->cleanbuffer) buffer_ = json::array();
    startTimeout(login, timeoutMs_);
    postNotification("requestBegan", *login, nullptr);
    handOver(login);
}

void VLFB::askPermissions(const RequestPtr& request) {
    // Set before the log-in, so that the request's second pass through processRequest goes on to
    // run. No request is current here, so the log-in starts at once.
    request->requestedPermissions = true;
    LoginParams params;
    params.permissions = request->permissions;
    params.queuePush = true;
    params.additionalPermissions = true;
    params.callback = continueAfterLogin(request);
    login(std::move(params));
}

VLFB::Callback VLFB::continueAfterLogin(const RequestPtr& waiting) {
    // The callback owns the waiting request but holds the client's flag only weakly.
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, waiting](const json& event) {
        if (auto living = alive.lock(); !living || !*living) return;
        // Success takes both the absence of an error and the phase "login"; a time-out or a
        // cancelled log-in fails the waiting request with a fresh failure record.
        const bool loggedIn = event.is_object() && !isError(event) && event.value("phase", std::string()) == "login";
        if (!loggedIn) {
            if (waiting->callback) waiting->callback(failureEvent());
            return;
        }
        // The log-in is still current while its callback runs, so makeRequest queues the request.
        // With queuePush it lands at the back, and finishCurrentRequest takes it up right after
        // the log-in, ahead of older waiting requests.
        waiting->queuePush = true;
        makeRequest(waiting);
    };
}

void VLFB::runGraphOrDialog(const RequestPtr& request) {
    current_ = request;
    request->pluginCallId = nextCallId_++;
    if (request->blockInterface) showIndicator(true);
    // Timer, id and current_ are all in place before the hand-over, so even an answer given during
    // the plug-in's call finds its request.
    startTimeout(request, request->type == FB_REQUEST ? timeoutMs_ : dialogTimeoutMs_);
    postNotification("requestBegan", *request, nullptr);
    handOver(request);
}

void VLFB::handOver(const RequestPtr& request) {
    const std::uint64_t id = request->pluginCallId;
    if (!plugin_) {
        // Without a plug-in nothing can answer: the request fails on the next frame.
        later([this, id] {
            // By the next frame another request may be current; the id check keeps this failure
            // from ending it.
            if (current_ && current_->pluginCallId == id) {
                hideIndicatorIfShown();
                finishCurrentRequest(failureEvent());
            }
        });
        return;
    }
    switch (request->type) {
        case FB_LOGIN: plugin_->login(request->permissions.value_or(basicPermissions), id); break;
        case FB_LOGOUT: plugin_->logout(id); break;
        case FB_REQUEST:
            plugin_->request(request->path, request->httpMethod.value_or(""), request->params, id);
            break;
        default: plugin_->showDialog(request->action, request->params, id); break;
    }
}

// --- time-outs ---

void VLFB::startTimeout(const RequestPtr& request, double ms) {
    // One timer per request: an earlier one is dropped before its id is overwritten.
    cancelTimeout(*request);
    const std::uint64_t id = request->pluginCallId;
    request->timeoutTimer = fbcommon::startRequestTimer(context_, ms, alive_, [this, id] { onTimeout(id); });
}

void VLFB::cancelTimeout(Request& request) { fbcommon::cancelRequestTimer(context_, request.timeoutTimer); }

void VLFB::onTimeout(std::uint64_t callId) {
    // Ignores a timer whose hand-over is no longer the running one. Each hand-over takes a new id,
    // so a request on its second page does not match the id of its first.
    if (!current_ || current_->pluginCallId != callId) return;
    // This timer has already fired; zero is the value of a request without a timer.
    current_->timeoutTimer = 0;
    debugPrint("VLFB: request '" + current_->madeBy + "' timed out");
    hideIndicatorIfShown();
    finishCurrentRequest(failureEvent());
}

// --- the plug-in's events ---

void VLFB::fbListener(json event) {
    // The event is this function's own copy, so the steps below and the processors can rewrite it
    // before the callback sees it. An event without an unsigned requestId is taken as meant for
    // the running request.
    if (!event.is_object()) return;
    // An answer to an earlier hand-over (its request timed out) belongs to no
    // running request.
    if (event.contains("requestId") && event["requestId"].is_number_unsigned()) {
        const auto id = event["requestId"].get<std::uint64_t>();
        if (!current_ || current_->pluginCallId != id) {
            debugPrint("VLFB: dropped a late answer of the plug-in");
            return;
        }
    }
    hideIndicatorIfShown();
    if (!current_) return;
    const std::string type = event.value("type", std::string());
    const char* expected = answeringType(current_->type);
    if (type != expected) {
        // The request stays current; a debug build stops on the mismatch.
        if (debugBuild()) {
            throw Error(std::string("ERROR : VLFB : Unexpected response type. Expecting ") + expected + ", got " + type);
        }
        // The request keeps its timer, so it still ends by time-out if the right event never
        // comes.
        return;
    }
    if (type == "session") {
        const std::string phase = event.value("phase", std::string());
        auto& settings = context_.get<VLSettingsFile>();
        if (phase == "login") {
            settings.write(kDidLoginKey, true);
        } else if (phase == "logout" || phase == "loginFailed" || phase == "loginCancelled") {
            // Plug-ins report these two phases without necessarily marking an error; the mark
            // makes callbacks, analytics and isError treat them as failures. A log-out remains a
            // success.
            if (phase != "logout") event["isError"] = true;
            failWaitingRequests();
            settings.write(kDidLoginKey, false);
        }
        finishCurrentRequest(event);
        return;
    }
    // Makes the response text in every case, since dialog processors and prints read it as a
    // string.
    if (type == "dialog" && !event["response"].is_string()) event["response"] = "";
    if (isError(event)) {
        debugPrint("Request failed: " + responseText(event) + ". " + current_->madeBy + ": ");
        finishCurrentRequest(event);
        return;
    }
    if (!current_->processResponse) {
        finishCurrentRequest(event);
        return;
    }
    RequestPtr running = current_;
    // A processor returns false when it has sent the request off for another page; the request
    // must then not be finished. The second test covers a processor that changed the current
    // request itself.
    if (running->processResponse(*this, event, running->processResponseParams) && current_ == running) {
        finishCurrentRequest(event);
    }
}

void VLFB::failWaitingRequests() {
    // The queue is emptied before any callback runs, so a request made by one of them waits in the
    // fresh queue and is not failed with the old ones.
    std::deque<RequestPtr> waiting = std::move(queue_);
    queue_.clear();
    for (const auto& request : waiting) {
        cancelTimeout(*request);
        if (request->callback) request->callback(failureEvent());
    }
}

void VLFB::finishCurrentRequest(const json& event) {
    // The request stays current through its callback and the notification, so requests made there
    // are queued rather than started in the middle of this one. The local pointer keeps it alive
    // until the end.
    RequestPtr request = current_;
    if (!request) return;
    cancelTimeout(*request);
    if (request->callback) {
        // An exception from the callback is printed in debug builds and goes no further; otherwise
        // current_ would stay set and the queue would stop.
        try {
            request->callback(event);
        } catch (const std::exception& error) {
            debugPrint(std::string("Failed on request callback: ") + error.what());
            debugPrint("Requested started at: " + request->madeBy);
        }
    }
    if (!isError(event)) {
        auto& analytics = context_.get<VLAnalytics>();
        if (request->analytics) analytics.sendSocialHit(std::string("Facebook"), *request->analytics);
        if (request->omniataAnalytics) analytics.logEvent(*request->omniataAnalytics);
    }
    postNotification("requestFinished", *request, &event);
    // Has to be cleared before makeRequest, which would otherwise put the next request back into
    // the queue.
    current_.reset();
    if (queue_.empty()) return;
    RequestPtr next = queue_.back();
    queue_.pop_back();
    makeRequest(next);
}

// --- notifications and the indicator ---

json VLFB::requestRecord(const Request& request) const {
    // Optional fields appear only when set, so listeners must test for them. The callback and
    // processor are left out, as JSON cannot hold them.
    json record = {{"type", request.type}, {"requestId", request.pluginCallId}};
    if (request.permissions) record["permissions"] = *request.permissions;
    if (!request.path.empty()) record["path"] = request.path;
    if (request.httpMethod) record["httpMethod"] = *request.httpMethod;
    if (!request.params.is_null()) record["params"] = request.params;
    if (!request.action.empty()) record["action"] = request.action;
    if (request.additionalPermissions) record["additionalPermissions"] = true;
    if (request.queuePush) record["queuePush"] = true;
    return record;
}

void VLFB::postNotification(const char* phase, const Request& request, const json* event) {
    json payload = {{"request", requestRecord(request)}};
    if (event != nullptr) payload["event"] = *event;
    // The kind is posted as text: a graph request that starts gives {"VLFB", "requestBegan", "3"}.
    // A list request posts "requestBegan" once per page but "requestFinished" once.
    context_.get<VLNotification>().notify({"VLFB", phase, std::to_string(request.type)}, payload);
}

void VLFB::showIndicator(bool visible) {
    const auto* root = context_.find<VLConfigRoot>();
    const std::string libPath = root != nullptr ? root->configVL.libPath : std::string("vlplinthlibrary.");
    auto indicator = context_.get<VLRequire>().require<contract::ActivityIndicator>(libPath + "VLActivityIndicator");
    if (indicator) indicator->setActivityIndicator(visible);
    // Remembers that this client turned the indicator on, so hideIndicatorIfShown leaves alone one
    // it did not show.
    showedIndicator_ = visible;
}

void VLFB::hideIndicatorIfShown() {
    if (showedIndicator_) showIndicator(false);
}

void VLFB::later(std::function<void()> task) {
    std::weak_ptr<bool> alive = alive_;
    // The timer's id is known only once performWithDelay has returned, so the lambda shares a cell
    // that is filled afterwards and reads it when it fires, to remove itself from laterTimers_.
    auto id = std::make_shared<platform::TimerId>(0);
    *id = context_.runtime().performWithDelay(0, [this, alive, id, task = std::move(task)](const platform::TimerEvent&) {
        if (auto living = alive.lock(); !living || !*living) return;
        laterTimers_.erase(*id);
        task();
    });
    laterTimers_.insert(*id);
}

// --- response processors ---

bool VLFB::processResponse(VLFB&, json& event, const json&) {
    if (isError(event)) return true;
    json decoded = decodedResponse(event);
    if (decoded.is_null()) {
        // Callbacks can thus test for "response" alone: if present, it is decoded data.
        event.erase("response");
    } else {
        event["response"] = decoded;
    }
    return true;
}

bool VLFB::processResponseData(VLFB& client, json& event, const json&) {
    return processResponseDataWithFilters(client, event, nullptr);
}

bool VLFB::processResponseDataWithFilters(VLFB& client, json& event, const json& filters) {
    if (isError(event)) return true;
    json answer = decodedResponse(event);
    // An undecodable or non-object answer becomes an empty object, which ends the list with
    // whatever the buffer already holds.
    if (!answer.is_object()) answer = json::object();
    const bool hasData = answer.contains("data") && answer["data"].is_array();
    if (hasData) {
        for (const auto& entry : answer["data"]) {
            if (fbcommon::matchesFilters(entry, filters)) client.buffer_.push_back(entry);
        }
    }
    if (hasData && answer.contains("paging") && answer["paging"].is_object() && answer["paging"].contains("next") &&
        answer["paging"]["next"].is_string()) {
        const std::string next = answer["paging"]["next"].get<std::string>();
        const std::string base = client.graphURL();
        // rfind with position 0 is a prefix test. A next link outside the graph address is not
        // followed, and the list ends with the entries gathered so far.
        const bool onGraph = next.rfind(base, 0) == 0 && client.current_;
        std::string path;
        if (onGraph) {
            path = next.substr(base.size());
            if (path.size() > 1 && path[0] == 'v') {
                const size_t slash = path.find('/');
                if (slash != std::string::npos) path = path.substr(slash + 1);
            }
            path += "&";
        }
        // A list whose next link leads to a page already read, or that runs
        // past the page limit, answers with the entries gathered so far.
        const VLPageTrail::Step step = onGraph ? client.current_->pages.follow(client.current_->path, path,
                                                                                client.current_->params)
                                               : VLPageTrail::Step::Follow;
        if (onGraph && step != VLPageTrail::Step::Follow) {
            client.debugPrint(pageTrailNote("VLFB", step, client.current_->pages.pages()));
        }
        if (onGraph && step == VLPageTrail::Step::Follow) {
            RequestPtr request = client.current_;
            request->path = path;
            // The next pass through processRequest must keep the entries of the earlier pages.
            request->cleanbuffer = false;
            // With no current request, makeRequest runs the next page at once. Queued requests
            // cannot slip in between and disturb the shared buffer, and the page gets a new id and
            // a full time-out.
            client.current_.reset();
            client.makeRequest(request);
            return false;
        }
    }
    // The last page's other fields remain, while its data is replaced by the entries of all pages.
    answer["data"] = client.buffer_;
    event["response"] = answer;
    return true;
}

bool VLFB::processPostToWallResponse(VLFB&, json& event, const json&) {
    if (isError(event)) return true;
    const std::string text = responseText(event);
    // The plug-in can report a cancelled post as a success, with an empty or "(null)" post id. The
    // two addresses are compared whole, so one with a real id goes on to the decoder.
    if (text.find("was cancelled by user") != std::string::npos || text == "fbconnect://success?PostID=(null)" ||
        text == "fbconnect://success?PostID=") {
        event["isError"] = true;
        event["response"] = "User cancelled";
        return true;
    }
    auto decoded = platform::decodeJson(text);
    if (decoded.value) {
        event["response"] = *decoded.value;
    } else {
        event.erase("response");
    }
    return true;
}

}  // namespace vl
