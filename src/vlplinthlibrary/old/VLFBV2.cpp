// VLFBV2: the queue with its time-outs, log-ins for missing permissions, the
// plug-in's listener, the response processors and the operations of the
// second social-network client.
#include "vlplinthlibrary/old/VLFBV2.h"

#include "vlplinthlibrary/old/VLFBOldEvents.h"

#include <algorithm>

#include <cmath>
#include <filesystem>

#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Plugins.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "platform/vendors/SocialNetwork.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/social/VLFBCommon.h"

namespace vl {

using json = nlohmann::json;
using fbold::decodedResponse;
using fbold::isError;
using fbcommon::matchesFilters;
using fbold::responseText;

// Asked for by a log-in whose caller names no permissions of its own.
const VLFBV2::Permissions VLFBV2::defaultPermissions = {"basic_info", "user_likes", "friends_likes", "publish_stream",
                                                        "publish_actions"};
// Used for the log-in that makeRequest puts in front of a request while nobody is logged in, and
// by handOver when a log-in carries no list.
const VLFBV2::Permissions VLFBV2::basicPermissions = {"basic_info"};
const VLFBV2::Permissions VLFBV2::userFriendsPermissions = {"basic_info", "user_friends"};
const VLFBV2::Permissions VLFBV2::photoUploadPermissions = {"basic_info", "photo_upload"};
const VLFBV2::Permissions VLFBV2::publishStreamPermissions = {"basic_info", "publish_stream"};
const VLFBV2::Permissions VLFBV2::publishActionsPermissions = {"basic_info", "publish_actions"};

// Looks up what an operation needs before it may run. An operation outside the table, such as
// "getScore" or "getPlatformInfo", gets the empty list, and newRequest then leaves the request's
// permissions unset. Both outcomes refer to static objects, so the returned reference stays valid.
const VLFBV2::Permissions& VLFBV2::permissionsFor(const std::string& operation) {
    static const Permissions none;
    static const std::map<std::string, const Permissions*> table = {
        {"setScore", &publishActionsPermissions},      {"deleteScore", &publishActionsPermissions},
        {"showRequestDialog", &publishActionsPermissions}, {"deleteRequest", &publishActionsPermissions},
        {"postToWall", &publishStreamPermissions},     {"showDialog", &publishStreamPermissions},
        {"showMessageDialog", &publishStreamPermissions}, {"postPhotoToUserAlbum", &photoUploadPermissions},
        {"getUserInfo", &basicPermissions},            {"getUserFriends", &userFriendsPermissions}};
    auto found = table.find(operation);
    return found == table.end() ? none : *found->second;
}

namespace {





// Builds a comma-separated query value. Each name is escaped on its own so that the separating
// commas stay plain, and the set fixes the order: "name" and "installed" give "installed,name".
std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ",") + platform::urlEscape(name);
    return text;
}

// The answer's list, or false when the event failed.
VLFBV2::Callback listOrFalse(VLFBV2::Callback callback) {
    // Wraps a callback so that it gets the bare list: a response {"data": [a, b]} arrives as [a,
    // b]. A response without "data" is passed whole, and an event without a response gives null,
    // which differs from the false of a failure.
    return [callback = std::move(callback)](const json& event) {
        if (!callback) return;
        if (isError(event) || !event.is_object()) {
            callback(false);
        } else {
            const json response = event.value("response", json());
            callback(response.is_object() && response.contains("data") ? response["data"] : response);
        }
    };
}

// The granted names of a permissions list: the entries {"permission",
// "status"} of the network, or the names set in its first entry.
std::set<std::string> grantedNames(const json& list) {
    // With {"permission": "user_friends", "status": "granted"} and {"permission": "user_likes",
    // "status": "declined"} the result is just user_friends. An entry without a status counts as
    // granted.
    std::set<std::string> names;
    if (!list.is_array() || list.empty()) return names;
    for (const auto& entry : list) {
        if (entry.is_object() && entry.contains("permission") && entry["permission"].is_string()) {
            if (entry.value("status", std::string("granted")) == "granted") names.insert(entry["permission"].get<std::string>());
        }
    }
    // The second form is tried when the first gave no names. A list whose entries were all
    // declined also gets here, but its values are texts, so it still yields nothing.
    if (!names.empty() || !list[0].is_object()) return names;
    for (const auto& [name, value] : list[0].items()) {
        // Both comparisons are needed, because a JSON number 1 and a JSON true are not equal to
        // each other. {"basic_info": 1, "user_likes": 0} gives basic_info.
        if (value == 1 || value == true) names.insert(name);
    }
    return names;
}

}  // namespace

VLFBV2::VLFBV2(Context& context) : context_(context) {}

// Clears the alive flag first, so callbacks still held by others stop before they touch this
// object. The timers and the plug-in's listener are then taken back, since they would call into it
// too.
VLFBV2::~VLFBV2() {
    *alive_ = false;
    if (current_) cancelTimeout(*current_);
    for (auto& waiting : queue_) cancelTimeout(*waiting);
    for (platform::TimerId timer : listTimers_) context_.runtime().cancelTimer(timer);
    if (plugin_) plugin_->setFBConnectListener({});
}

void VLFBV2::debugPrint(const std::string& line) const { fbold::debugPrint(context_, line); }

// The root is also the prefix that next-page links must start with, and it is cut off them there,
// so a configured value has to match the links in the answers. An empty setting counts as none.
std::string VLFBV2::graphURL() const {
    const std::string url = config_.value("graphURL", std::string());
    return url.empty() ? kDefaultGraphURL : url;
}

void VLFBV2::load() {
    json config = configurationModule(context_, kConfigName);
    if (config.is_null()) {
        // Without the module, the game's global table `configVLFB`.
        const json* global = context_.get<VLGlobals>().get("configVLFB").json();
        if (global != nullptr) config = *global;
    }
    // Kept as an object whatever was found, because the later value() lookups throw on any other
    // JSON type.
    config_ = config.is_object() ? config : json::object();
    if (config_.contains("timeoutTime") && config_["timeoutTime"].is_number()) {
        timeoutMs_ = config_["timeoutTime"].get<double>();
    }
    // Without a plug-in the client still accepts requests; each one started then ends through its
    // time-out.
    plugin_ = fbold::socialPlugin(context_, "VLFB-v2");
    if (!plugin_) return;
    // The listener holds a weak reference to the flag, so an event that arrives after the client
    // is gone is dropped.
    std::weak_ptr<bool> alive = alive_;
    plugin_->setFBConnectListener([this, alive](const json& event) {
        if (auto living = alive.lock(); living && *living) fbListener(event);
    });
}

// Reads the flag saved in the settings, which outlives a run of the game. It can be true while
// loggedIn_ is still false, and the queue goes by loggedIn_.
bool VLFBV2::didLogin() { return context_.get<VLSettingsFile>().readBool(kDidLoginKey, false); }

// True for an empty list, so an operation that needs nothing passes. The names compared are those
// read from the network after the latest log-in.
bool VLFBV2::grants(const Permissions& needed) const {
    return std::all_of(needed.begin(), needed.end(), [this](const std::string& name) { return granted_.count(name) > 0; });
}

void VLFBV2::socialHit(const std::string& action) {
    context_.get<VLAnalytics>().sendSocialHit(std::string("Facebook"), action);
}

// Builds a request but does not queue it. The second argument is the dialog's action for
// FB_SHOW_DIALOG and the graph path for the other types; the operation name serves just to find
// the permissions.
VLFBV2::RequestPtr VLFBV2::newRequest(int type, const std::string& pathOrAction, const std::string& operation,
                                      Callback callback) {
    auto request = std::make_shared<Request>();
    request->type = type;
    if (type == FB_SHOW_DIALOG) {
        request->action = pathOrAction;
    } else {
        request->path = pathOrAction;
    }
    const Permissions& needed = permissionsFor(operation);
    if (!needed.empty()) request->permissions = needed;
    request->callback = std::move(callback);
    return request;
}

// --- session ---

void VLFBV2::login(LoginParams params) {
    auto request = newRequest(FB_LOGIN, "", "login", std::move(params.callback));
    // When nobody is logged in, makeRequest first runs a log-in with the basic permissions, and
    // this request with the wider list follows once that one succeeds.
    request->permissions = params.permissions ? *params.permissions : defaultPermissions;
    request->queuePush = params.queuePush;
    makeRequest(request);
}

void VLFBV2::logout(Callback callback) {
    makeRequest(newRequest(FB_LOGOUT, "", "logout", std::move(callback)));
}

void VLFBV2::getPermissions(PermissionParams params) {
    // Dropping the cached list comes before the lookup, so an invalidating call goes to the
    // network. On a cache hit the callback runs at once, before this method returns.
    if (params.invalidateCache) permissionsCache_.erase(params.userId);
    if (auto cached = permissionsCache_.find(params.userId); cached != permissionsCache_.end()) {
        if (params.callback) params.callback(cached->second);
        return;
    }
    makeRequest(permissionsRequest(std::move(params)));
}

// Makes the read of a user's permissions without starting it, so that getPermissions and
// refreshPermissions can share it. "getPermissions" has no entry in the permission table, which
// keeps the read that follows a log-in from asking for another log-in.
VLFBV2::RequestPtr VLFBV2::permissionsRequest(PermissionParams params) {
    std::weak_ptr<bool> alive = alive_;
    auto request = newRequest(FB_REQUEST, platform::urlEscape(params.userId) + "/permissions", "getPermissions",
                              [this, alive, userId = params.userId, callback = std::move(params.callback)](const json& event) {
                                  json list;
                                  if (!isError(event) && event.is_object() && event["response"].is_object()) {
                                      list = event["response"].value("data", json());
                                  }
                                  // Just a real list is cached. After a failure the callback gets
                                  // null and the next call asks the network again.
                                  if (auto living = alive.lock(); living && *living && list.is_array()) {
                                      permissionsCache_[userId] = list;
                                  }
                                  if (callback) callback(list);
                              });
    request->httpMethod = "GET";
    request->cleanbuffer = true;
    request->processResponse = &VLFBV2::processResponseData;
    request->queuePush = params.queuePush;
    return request;
}

// --- the queue ---

void VLFBV2::makeRequest(RequestPtr request) {
    if (!request) return;
    // A request can come through here several times, after a log-in or for its next page. Its
    // former timer must not run on while it waits.
    cancelTimeout(*request);
    if (current_) {
        // The next request is taken from the back. With A due before B the queue is [B, A]; an
        // ordinary C makes it [C, B, A], and a pushed D makes it [C, B, A, D], so D runs next.
        if (request->queuePush) {
            queue_.push_back(std::move(request));
        } else {
            queue_.push_front(std::move(request));
        }
        return;
    }
    // The request is not queued here; the log-in's callback holds it and brings it back through
    // makeRequest.
    if (!loggedIn_) {
        implicitLogin(request);
        return;
    }
    // Cleared when the request's turn comes, not when it is asked for, because the running request
    // may still be gathering its pages in the same buffer.
    if (request->cleanbuffer) buffer_ = json::array();
    // Log-ins are left out because their permissions are usually not granted yet, and checking
    // them would make each log-in ask for another one first. Log-outs need none.
    const bool needsLogin = request->type != FB_LOGIN && request->type != FB_LOGOUT && request->permissions &&
                            !grants(*request->permissions);
    if (needsLogin) {
        // Asked again after every log-in the player declines; a cancelled
        // log-in fails the request.
        login({.permissions = request->permissions, .callback = continueAfterLogin(request), .queuePush = true});
        return;
    }
    start(request);
}

// Goes straight to start, since makeRequest would find loggedIn_ still false and come back here
// without end.
void VLFBV2::implicitLogin(const RequestPtr& waiting) {
    auto login = newRequest(FB_LOGIN, "", "login", continueAfterLogin(waiting));
    login->permissions = basicPermissions;
    login->cleanbuffer = true;
    if (waiting->cleanbuffer) buffer_ = json::array();
    start(login);
}

// Gives the callback that resumes a request after its log-in. The callback keeps the request alive
// meanwhile and either sends it through makeRequest again, where the permissions are checked anew,
// or fails it.
VLFBV2::Callback VLFBV2::continueAfterLogin(const RequestPtr& waiting) {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, waiting](const json& answer) {
        if (auto living = alive.lock(); !living || !*living) return;
        // A log-in answers the permissions read after it, or its failure.
        const bool loggedIn = answer.is_array() || (answer.is_object() && !isError(answer) &&
                                                    answer.value("phase", std::string()) == "login");
        // The answer alone is not enough, because the session may have ended since. A failed
        // permissions read arrives as null and also counts as not logged in.
        if (!loggedIn || !loggedIn_) {
            if (waiting->callback) waiting->callback(failureEvent());
            return;
        }
        // If something else is running by now, the resumed request goes to the back of the queue
        // and so comes next, ahead of requests that were waiting behind it.
        waiting->queuePush = true;
        makeRequest(waiting);
    };
}

// Makes the request current and gives it a fresh id for this hand-over. Both happen before the
// plug-in is called, so an answer delivered inside that call already finds its request.
void VLFBV2::start(const RequestPtr& request) {
    current_ = request;
    request->callId = nextCallId_++;
    startTimeout(request);
    handOver(request);
}

void VLFBV2::handOver(const RequestPtr& request) {
    if (!plugin_) return;  // the time-out ends it
    switch (request->type) {
        case FB_LOGIN: plugin_->login(request->permissions.value_or(basicPermissions), request->callId); break;
        case FB_LOGOUT: plugin_->logout(request->callId); break;
        case FB_REQUEST:
            plugin_->request(request->path, request->httpMethod.value_or(""), request->params, request->callId);
            break;
        default: plugin_->showDialog(request->action, request->params, request->callId); break;
    }
}

void VLFBV2::startTimeout(const RequestPtr& request) {
    cancelTimeout(*request);
    // The timer remembers the id and not the request. Each page of a list has its own id and its
    // own full time-out.
    const std::uint64_t id = request->callId;
    request->timeoutTimer = fbcommon::startRequestTimer(context_, timeoutMs_, alive_, [this, id] { onTimeout(id); });
}

void VLFBV2::cancelTimeout(Request& request) { fbcommon::cancelRequestTimer(context_, request.timeoutTimer); }

void VLFBV2::onTimeout(std::uint64_t callId) {
    // A timer left over from an earlier hand-over carries another id and is ignored.
    if (!current_ || current_->callId != callId) return;
    // The timer has fired, so its handle is cleared before finishCurrentRequest would cancel it.
    current_->timeoutTimer = 0;
    finishCurrentRequest(failureEvent());
}

namespace {

// Exceptions from a caller's callback are logged and stop here. For a request with callbackFirst,
// an exception passing through would keep the next waiting request from starting.
void runCallback(Context& context, const VLFBV2::Callback& callback, const json& event) {
    if (!callback) return;
    try {
        callback(event);
    } catch (const std::exception& error) {
        context.get<VLLogger>().printLine(std::string("Failed on request callback ") + error.what());
    }
}

}  // namespace

// The next request starts before the finished one's callback runs.
void VLFBV2::finishCurrentRequest(const json& event) {
    // The current request is taken out before anything else runs, so the next request, or one made
    // by a callback, finds the place free instead of queuing behind a finished one.
    RequestPtr request = std::move(current_);
    current_.reset();
    if (!request) return;
    cancelTimeout(*request);
    Callback callback = std::move(request->callback);
    request->callback = {};
    // Used by the permissions read after a log-in: granted_ has to be up to date, and the request
    // that wanted the log-in resumed, before the rest of the queue moves on.
    if (request->callbackFirst) {
        runCallback(context_, callback, event);
        callback = {};
    }
    // The callback above may have started a request already. The queue then waits until that one
    // finishes.
    if (!current_ && !queue_.empty()) {
        RequestPtr next = queue_.back();
        queue_.pop_back();
        makeRequest(next);
    }
    runCallback(context_, callback, event);
}

void VLFBV2::failWaitingRequests() {
    // The queue is moved away first, so requests made by the callbacks land in the fresh queue and
    // are not failed along with the old ones.
    std::deque<RequestPtr> waiting = std::move(queue_);
    queue_.clear();
    // From back to front, which is the order in which they would have run.
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        cancelTimeout(**it);
        if ((*it)->callback) (*it)->callback(failureEvent());
    }
}

// --- the plug-in's events ---

void VLFBV2::refreshPermissions(const RequestPtr& login) {
    // The log-in's callback moves over to the permissions read, so it runs once, with the
    // permission list, and not already when the log-in event finishes the log-in.
    Callback loginCallback = std::move(login->callback);
    login->callback = {};
    std::weak_ptr<bool> alive = alive_;
    permissionsCache_.erase("me");
    // The log-in is still current here, so the read goes to the back of the queue and becomes the
    // first request started when the log-in finishes.
    RequestPtr read = permissionsRequest({.userId = "me",
                                          .callback = [this, alive, loginCallback](const json& list) {
                                              if (auto living = alive.lock(); !living || !*living) return;
                                              // A failed read leaves the former set in place, and
                                              // the log-in's callback receives null.
                                              if (list.is_array()) granted_ = grantedNames(list);
                                              if (loginCallback) loginCallback(list);
                                          },
                                          .invalidateCache = true,
                                          .queuePush = true});
    read->callbackFirst = true;
    makeRequest(read);
}

void VLFBV2::fbListener(json event) {
    if (!event.is_object()) return;
    // Ids are compared because a late answer could otherwise finish whatever runs now: if request
    // 7 timed out and 8 is running, an event for 7 is dropped. An event without an id is taken as
    // meant for the current request.
    if (event.contains("requestId") && event["requestId"].is_number_unsigned() &&
        (!current_ || current_->callId != event["requestId"].get<std::uint64_t>())) {
        return;  // the answer of a request that timed out
    }
    if (!current_) return;
    const std::string type = event.value("type", std::string());
    // Session events are looked at before the error test, so a failed log-in also updates the
    // log-in state and fails the waiting requests.
    if (type == "session") {
        const std::string phase = event.value("phase", std::string());
        auto& settings = context_.get<VLSettingsFile>();
        if (phase == "login") {
            loggedIn_ = true;
            token_ = event.value("token", std::string());
            settings.write(kDidLoginKey, true);
            refreshPermissions(current_);
        } else if (phase == "logout" || phase == "loginFailed" || phase == "loginCancelled") {
            loggedIn_ = false;
            // Done while the ending request is still current, so a request made by one of these
            // callbacks is queued and starts only after that one is finished.
            failWaitingRequests();
            settings.write(kDidLoginKey, false);
        }
        finishCurrentRequest(event);
        return;
    }
    // Just the running request fails; the log-in state and the waiting requests are kept, and the
    // queue goes on.
    if (isError(event)) {
        context_.get<VLAnalytics>().sendErrorHit("FB-Error: " + responseText(event));
        finishCurrentRequest(event);
        return;
    }
    RequestPtr running = current_;
    // A processor answers false when it has already sent the request out for another page, and the
    // request must then not be finished. The comparison with current_ covers a processor that
    // replaced the running request.
    if (!running->processResponse ||
        (running->processResponse(*this, event, running->processResponseParams) && current_ == running)) {
        finishCurrentRequest(event);
    }
}

// --- response processors ---

bool VLFBV2::processResponse(VLFBV2&, json& event, const json&) {
    // Replaces the raw response in the event with its decoded form, which is what the callback
    // then reads.
    if (isError(event)) return true;
    event["response"] = decodedResponse(event);
    return true;
}

bool VLFBV2::processResponseData(VLFBV2& client, json& event, const json&) {
    return processResponseDataWithFilters(client, event, nullptr);
}

// Entries of every page are appended in order, so a paged or filtered list
// arrives as one list without gaps; a record answer is kept whole.
bool VLFBV2::processResponseDataWithFilters(VLFBV2& client, json& event, const json& filters) {
    if (isError(event)) return true;
    json answer = decodedResponse(event);
    if (!answer.is_object()) answer = json::object();
    const json data = answer.value("data", json());
    if (data.is_object()) {
        // Filters are not applied to a record such as a picture's data; it replaces the buffer.
        client.buffer_ = data;
    } else if (data.is_array()) {
        // A record left by an earlier request cannot be appended to, so a list starts afresh over
        // it.
        if (!client.buffer_.is_array()) client.buffer_ = json::array();
        for (const auto& entry : data) {
            if (matchesFilters(entry, filters)) client.buffer_.push_back(entry);
        }
    }
    const json paging = answer.value("paging", json());
    const std::string root = client.graphURL();
    // A link is followed only if it starts with the graph root, because the plug-in is given a
    // path and not a full address. With the root cut off, "me/friends?offset=25" becomes the path
    // "me/friends?offset=25&".
    bool follow = data.is_array() && paging.is_object() && paging.contains("next") && paging["next"].is_string() &&
                  paging["next"].get<std::string>().rfind(root, 0) == 0 && client.current_;
    // A repeated link, or a list past the page limit, ends with what it has.
    std::string path;
    if (follow) {
        path = paging["next"].get<std::string>().substr(root.size()) + "&";
        const auto step = client.current_->pages.follow(client.current_->path, path, client.current_->params);
        if (step != VLPageTrail::Step::Follow) {
            client.debugPrint(pageTrailNote("VLFB-v2", step, client.current_->pages.pages()));
            follow = false;
        }
    }
    if (follow) {
        RequestPtr request = client.current_;
        request->path = path;
        // The next page has to add to the entries gathered so far, so the buffer must not be
        // cleared again.
        request->cleanbuffer = false;
        // Without giving up its place first, the request would be queued behind itself. This way
        // the next page also goes ahead of the waiting requests.
        client.current_.reset();
        client.makeRequest(request);
        return false;
    }
    // The event carries the whole gathered list and not just the last page. An answer without
    // "data" gives the buffer as it stands, an empty list if the request had it cleared.
    answer["data"] = client.buffer_;
    event["response"] = answer;
    return true;
}

bool VLFBV2::processPostToWallResponse(VLFBV2&, json& event, const json&) {
    if (isError(event)) return true;
    const std::string text = responseText(event);
    // A dialog the player closes can come back as an ordinary answer, so success is recognised by
    // the post id in its text. Otherwise the event is marked as an error here, after the
    // listener's own error test, so no error hit is sent for it.
    if (text.find("success?post_id") == std::string::npos) {
        event["isError"] = true;
        event["response"] = "User cancelled";
        return true;
    }
    event["response"] = decodedResponse(event);
    return true;
}

// --- posting and dialogs ---

VLFBV2::RequestPtr VLFBV2::dialogRequest(const std::string& action, PostParams params, const std::string& operation,
                                         const std::string& hit) {
    // Counted when the dialog is asked for, so a post that is later cancelled or times out is
    // included.
    socialHit(hit);
    auto request = newRequest(FB_SHOW_DIALOG, action, operation, std::move(params.callback));
    request->params = params.requestParams.is_object() ? params.requestParams : json::object();
    request->processResponse = &VLFBV2::processPostToWallResponse;
    return request;
}

void VLFBV2::postToWall(PostParams params) {
    makeRequest(dialogRequest("feed", std::move(params), "postToWall", "Post to Wall"));
}

void VLFBV2::showDialog(PostParams params) {
    makeRequest(dialogRequest("feed", std::move(params), "showDialog", "Show Dialog"));
}

void VLFBV2::showMessageDialog(PostParams params) {
    makeRequest(dialogRequest("send", std::move(params), "showMessageDialog", "Send Message"));
}

void VLFBV2::postPhotoToUserAlbum(PostParams params) {
    socialHit("Post Photo to Album");
    auto request = newRequest(FB_REQUEST, "me/photos", "postPhotoToUserAlbum", std::move(params.callback));
    request->httpMethod = "POST";
    request->params = params.requestParams;
    request->processResponse = &VLFBV2::processResponse;
    makeRequest(request);
}

void VLFBV2::showRequestDialog(PostParams params) {
    socialHit("App Request");
    // The callback gets the response as text, or false after a failure or a time-out.
    Callback callback = [callback = std::move(params.callback)](const json& event) {
        if (!callback) return;
        callback(isError(event) ? json(false) : json(responseText(event)));
    };
    auto request = newRequest(FB_SHOW_DIALOG, "apprequests", "showRequestDialog", std::move(callback));
    request->permissions.reset();  // made without a permission check
    request->params = params.requestParams.is_object() ? params.requestParams : json::object();
    // Set after the caller's parameters are copied, so the configured id replaces an "app_id"
    // among them.
    request->params["app_id"] = config_.value("appId", json(""));
    makeRequest(request);
}

// --- user data, friends, scores, app requests ---

void VLFBV2::getPlatformInfo() {
    auto request = newRequest(FB_REQUEST, "platform", "getPlatformInfo", {});
    request->cleanbuffer = true;
    makeRequest(request);
}

void VLFBV2::getUserInfo(UserParams params) {
    auto request = newRequest(FB_REQUEST, platform::urlEscape(params.userId), "getUserInfo",
                              [callback = std::move(params.callback)](const json& event) {
                                  if (callback) callback(isError(event) ? json(false) : event.value("response", json()));
                              });
    request->cleanbuffer = true;
    request->processResponse = &VLFBV2::processResponse;
    makeRequest(request);
}

// Runs build once a token and the operation's permissions are there, logging in first if needed.
// Unlike makeRequest, it asks a single time: if the log-in ends without the permissions, failed
// runs instead.
void VLFBV2::withToken(const std::string& operation, std::function<void()> build, std::function<void()> failed) {
    const Permissions& needed = permissionsFor(operation);
    if (loggedIn_ && !token_.empty() && grants(needed)) {
        build();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The permissions are captured by copy and checked again after the log-in, as the player may
    // have granted just some of them.
    login({.permissions = needed, .callback = [this, alive, needed, build, failed](const json& answer) {
               if (auto living = alive.lock(); !living || !*living) return;
               if (answer.is_null() || isError(answer) || token_.empty() || !grants(needed)) {
                   failed();
               } else {
                   build();
               }
           }});
}

void VLFBV2::getUserFriends(FriendsParams params) {
    Callback callback = params.callback;
    withToken(
        "getUserFriends",
        [this, params] {
            std::string path = platform::urlEscape(params.userId) + "/friends";
            // With the fields "name" and "installed" for "me" the path is
            // "me/friends?fields=installed,name&".
            if (!params.fields.empty()) path += "?fields=" + joined(params.fields) + "&";
            auto request = newRequest(FB_REQUEST, path, "getUserFriends", listOrFalse(params.callback));
            request->httpMethod = "GET";
            // The token is read when the request is built, not when the method is called, because
            // a log-in in between sets a new one.
            request->params = {{"access_token", token_}};
            request->cleanbuffer = true;
            request->processResponse = &VLFBV2::processResponseDataWithFilters;
            request->processResponseParams = params.filters;
            makeRequest(request);
        },
        [callback] {
            // A failed log-in gives the failure event here, while a friends request that fails
            // later gives false through listOrFalse.
            if (callback) callback(failureEvent());
        });
}

void VLFBV2::getUserFriendsWithApp(FriendsParams params) {
    // The field must be requested for the entries to carry the value the filter compares. Other
    // filters of the caller stay in force, and "installed" is set to true even if the caller gave
    // another value.
    params.fields.insert({"name", "installed"});
    if (!params.filters.is_object()) params.filters = json::object();
    params.filters["installed"] = true;
    getUserFriends(std::move(params));
}

// A POST that names the player's token, made once the operation's
// permissions are there; {"isError": true} when they are not.
void VLFBV2::tokenPost(const std::string& operation, const std::string& path, json params, Callback callback) {
    withToken(
        operation,
        [this, operation, path, params, callback] {
            auto request = newRequest(FB_REQUEST, path, operation, callback);
            request->httpMethod = "POST";
            request->params = params;
            request->params["access_token"] = token_;
            request->cleanbuffer = true;
            makeRequest(request);
        },
        [callback] {
            if (callback) callback(failureEvent());
        });
}

void VLFBV2::setScore(ScoreParams params) {
    // The score travels as text: 1200 is sent as {"score": "1200"} with the token added.
    tokenPost("setScore", platform::urlEscape(params.userId) + "/scores", {{"score", std::to_string(params.score)}},
              std::move(params.callback));
}

void VLFBV2::getScore(UserParams params) {
    auto request =
        newRequest(FB_REQUEST, platform::urlEscape(params.userId) + "/scores", "getScore", listOrFalse(params.callback));
    request->httpMethod = "GET";
    request->cleanbuffer = true;
    request->processResponse = &VLFBV2::processResponseData;
    makeRequest(request);
}

void VLFBV2::deleteScore(UserParams params) {
    // The deletion is a POST to the same path as setScore, told apart by the "method" parameter.
    tokenPost("deleteScore", platform::urlEscape(params.userId) + "/scores", {{"method", "delete"}},
              std::move(params.callback));
}

void VLFBV2::getReceivedRequests(const std::string& userId, const std::set<std::string>& fields, Callback callback) {
    std::string path = platform::urlEscape(userId) + "/apprequests";
    if (!fields.empty()) path += "?fields=" + joined(fields);
    auto request = newRequest(FB_REQUEST, path, "getReceivedRequests", listOrFalse(std::move(callback)));
    request->httpMethod = "GET";
    request->cleanbuffer = true;
    request->processResponse = &VLFBV2::processResponseData;
    makeRequest(request);
}

void VLFBV2::deleteRequest(const json& appRequest, Callback callback) {
    // Only a text id is accepted; {"id": 12} is answered with null and no request is made. The
    // callback can thus tell unusable input (null) from a failed deletion (false) and an answer
    // (text).
    if (!appRequest.is_object() || !appRequest.contains("id") || !appRequest["id"].is_string()) {
        if (callback) callback(nullptr);
        return;
    }
    const std::string id = appRequest["id"].get<std::string>();
    withToken(
        "deleteRequest",
        [this, id, callback] {
            auto request = newRequest(FB_REQUEST, platform::urlEscape(id), "deleteRequest",
                                      [callback](const json& event) {
                                          if (callback) callback(isError(event) ? json(false) : json(responseText(event)));
                                      });
            request->httpMethod = "POST";
            request->params = {{"method", "delete"}, {"access_token", token_}};
            request->cleanbuffer = true;
            makeRequest(request);
        },
        [callback] {
            if (callback) callback(false);
        });
}

// --- pictures ---

namespace {

// Numbers and texts become plain text, so the id 42 and the id "42" give the same path. Encoding a
// text as JSON would put quotes around it.
std::string valueText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    return platform::encodeJson(value);
}

}  // namespace

void VLFBV2::getPicture(PictureParams params) {
    if (!params.requestParams.is_object()) params.requestParams = json::object();
    // Computed after the parameters are made an object. Records are kept per user and per cache
    // id, so invalidating one picture leaves the user's others cached.
    const std::string cacheId = fbcommon::pictureCacheId(params.requestParams);
    auto& records = pictureRecords_[params.userId];
    if (params.invalidateCache) records.erase(cacheId);
    if (auto cached = records.find(cacheId); cached != records.end()) {
        downloadPicture(params, cached->second);
        return;
    }
    const std::string path = fbcommon::picturePath(context_, params.userId, params.requestParams);
    std::weak_ptr<bool> alive = alive_;
    auto request = newRequest(FB_REQUEST, path, "getPicture", [this, alive, params, cacheId](const json& event) {
        if (auto living = alive.lock(); !living || !*living) return;
        json record;
        if (!isError(event) && event.is_object() && event["response"].is_object()) {
            record = event["response"].value("data", json());
        }
        // Empty or failed answers are not cached, so the next call asks again. The download step
        // still runs for them, with a null record.
        if (record.is_object() && !record.empty()) {
            pictureRecords_[params.userId][cacheId] = record;
        } else {
            record = nullptr;
        }
        downloadPicture(params, record);
    });
    request->httpMethod = "GET";
    request->cleanbuffer = true;
    request->processResponse = &VLFBV2::processResponseData;
    makeRequest(request);
}

void VLFBV2::downloadPicture(const PictureParams& params, const json& record) {
    fbcommon::PictureDownload download;
    download.folder = "VLFBOldPictures";
    // This points at a member, so it is valid only as long as the client; the alive flag goes with
    // it for that reason.
    download.files = &pictureFiles_;
    download.clientAlive = alive_;
    download.invalidateCache = params.invalidateCache;
    download.callback = params.callback;
    fbcommon::downloadPicture(context_, std::move(download), record);
}

// The state of one run over a list of users. The pending callbacks and timers share it, which
// keeps it alive between the steps.
struct VLFBV2::PictureList {
    json users;
    json requestParams;
    Callback callback;
    // The index of the next user to ask. It is advanced when the request is made, before the
    // answer arrives.
    size_t next = 0;
    json results = json::array();
};

void VLFBV2::getUserListPictures(json users, json requestParams, Callback callback) {
    auto list = std::make_shared<PictureList>();
    list->users = users.is_array() ? std::move(users) : json::array();
    list->requestParams = std::move(requestParams);
    list->callback = std::move(callback);
    nextListPicture(list);
}

// One user at a time; the next is asked on the following frame, so that a
// picture answered from the cache never re-enters this step.
void VLFBV2::nextListPicture(const std::shared_ptr<PictureList>& list) {
    // An empty or unusable user list ends here at once, with an empty result.
    if (list->next >= list->users.size()) {
        if (list->callback) list->callback(list->results);
        return;
    }
    const json user = list->users[list->next++];
    PictureParams params;
    // An entry without an "id" is read as the player's own picture.
    params.userId = user.is_object() && user.contains("id") ? valueText(user["id"]) : std::string("me");
    params.requestParams = list->requestParams.is_object() ? list->requestParams : json::object();
    std::weak_ptr<bool> alive = alive_;
    params.callback = [this, alive, list, user](const json& picture) {
        if (auto living = alive.lock(); !living || !*living) return;
        // As one user is finished before the next is asked, the results keep the order of the
        // users.
        list->results.push_back({{"user", user}, {"picture", picture}});
        // The timer's id is known only after the call returns, so it is shared with the callback,
        // which removes it from listTimers_. The destructor cancels those still in the set.
        auto id = std::make_shared<platform::TimerId>(0);
        *id = context_.runtime().performWithDelay(0, [this, alive, list, id](const platform::TimerEvent&) {
            if (auto living = alive.lock(); !living || !*living) return;
            listTimers_.erase(*id);
            nextListPicture(list);
        });
        listTimers_.insert(*id);
    };
    getPicture(std::move(params));
}

}  // namespace vl
