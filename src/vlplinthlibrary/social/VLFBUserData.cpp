// VLFB: the player's data on the graph API: the platform record, the
// profile, friends, the score with its sync switch, received app requests,
// and profile pictures (looked up and downloaded over HTTP, cached in memory
// for the run). A downloaded picture is kept in its own folder of the
// temporary directory under a hashed name: nothing of the picture's address
// becomes part of a path.
#include "vlplinthlibrary/social/VLFB.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/Crypto.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/social/VLFBCommon.h"

namespace vl {

using json = nlohmann::json;

namespace {

constexpr const char* kPicturesFolder = "VLFBPictures";

// Anything that is not an object counts as a failure, and an object without isError counts as a
// success. The callbacks below rely on this: once it answers false, the event is an object and
// value() may be called on it.
bool failed(const json& event) { return !event.is_object() || event.value("isError", false); }

// The comma goes in front of a name once some text is there, so {"id", "name"} gives "id,name" and
// an empty list gives an empty text.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

// The `data` list of a list processor's answer.
json dataList(const json& event) {
    // Each level is checked before it is indexed, because indexing a const json with an absent key
    // is undefined. An answer of another shape becomes an empty list, so callers can keep false
    // for failures alone.
    if (!event.is_object() || !event.contains("response") || !event["response"].is_object()) return json::array();
    const json& response = event["response"];
    return response.contains("data") && response["data"].is_array() ? response["data"] : json::array();
}

// A text is taken as it stands, since encoding it would add quotation marks; an id given as the
// number 42 becomes the text 42.
std::string parameterText(const json& value) {
    return value.is_string() ? value.get<std::string>() : platform::encodeJson(value);
}

}  // namespace

// Runs the step at once, before returning, when the token already grants what is needed. Otherwise
// it logs in and runs the step from the log-in's callback. Exactly one of run and failedLogin
// follows a finished log-in, and neither does if the client has gone by then.
void VLFB::afterLoginFirst(const Permissions& needed, Callback failedLogin, std::function<void()> run) {
    if (tokenGrants(needed)) {
        run();
        return;
    }
    LoginParams params;
    params.permissions = needed;
    // The log-in may finish after this client is destroyed. The callback holds only a weak pointer
    // to the flag and must test it before it touches any member through this.
    std::weak_ptr<bool> alive = alive_;
    params.callback = [this, alive, needed, failedLogin = std::move(failedLogin), run = std::move(run)](const json& event) {
        if (auto living = alive.lock(); !living || !*living) return;
        // A log-in that reports no error may still leave a permission ungranted, so the token is
        // asked again. failedLogin receives failureEvent(), not the log-in's own event.
        if (failed(event) || !tokenGrants(needed)) {
            if (failedLogin) failedLogin(failureEvent());
            return;
        }
        run();
    };
    login(std::move(params));
}

void VLFB::getPlatformInfo() {
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = "platform";
    request->cleanbuffer = true;
    request->madeBy = "getPlatformInfo";
    makeRequest(request);
}

// An empty userId stands for the logged-in player, "me". The callback gets false on failure,
// otherwise the response, or null when the event carries none. The permissions are only attached
// to the request here; there is no log-in step beforehand as in getUserFriends().
void VLFB::getUserInfo(const std::string& userId, Callback callback) {
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = userId.empty() ? "me" : userId;
    request->httpMethod = "GET";
    request->params = {{"fields", "name,first_name,last_name,age_range,gender"}};
    request->cleanbuffer = true;
    request->permissions = permissionsFor("getUserInfo");
    request->processResponse = &VLFB::processResponse;
    request->madeBy = "getUserInfo";
    request->callback = [callback = std::move(callback)](const json& event) {
        if (callback) callback(failed(event) ? json(false) : event.value("response", json()));
    };
    makeRequest(request);
}

// The userId goes into the path unchanged: "me" gives "me/friends", or "me/invitable_friends" for
// friends without the app. The filters travel with the request and are applied by the response
// processor, so the callback sees the list that processor leaves.
void VLFB::getUserFriends(FriendsParams params) {
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = params.userId + (params.friendsWithoutApp ? "/invitable_friends" : "/friends");
    request->httpMethod = "GET";
    if (!params.fields.empty()) request->params = {{"fields", joined(params.fields)}};
    request->cleanbuffer = true;
    request->permissions = permissionsFor("getUserFriends");
    request->processResponse = &VLFB::processResponseDataWithFilters;
    request->processResponseParams = params.filters;
    request->madeBy = "getUserFriends";
    // Copied because it is used twice: for the answer to the request and, through
    // afterLoginFirst(), for a log-in that fails.
    Callback callback = params.callback;
    request->callback = [callback](const json& event) {
        if (callback) callback(failed(event) ? json(false) : dataList(event));
    };
    // The permissions must be set on the request before this line, which dereferences them. The
    // lambda shares ownership of the request, keeping it alive while a log-in is under way.
    afterLoginFirst(*request->permissions, callback, [this, request] { makeRequest(request); });
}

// Overrides whatever the caller put in the flag; the rest of the parameters pass through
// untouched.
void VLFB::getUserFriendsWithoutApp(FriendsParams params) {
    params.friendsWithoutApp = true;
    getUserFriends(std::move(params));
}

// Switching off, or switching on with the permission already granted, is stored at once without a
// log-in. In the remaining case a log-in comes first, and what gets stored is whether the token
// then grants the permission: asking for true and being refused stores false and answers false.
void VLFB::setEnableScoreSync(bool enabled, Callback callback) {
    const Permissions& needed = permissionsFor("setScore");
    if (!enabled || tokenGrants(needed)) {
        clientData()["enabledScoreSync"] = enabled;
        // The setting is already stored when this is queued, so a callback that reads it back
        // finds the new value.
        later([callback = std::move(callback), enabled] {
            if (callback) callback(enabled);
        });
        return;
    }
    LoginParams params;
    params.permissions = needed;
    std::weak_ptr<bool> alive = alive_;
    // The log-in's event is ignored on purpose: the token alone decides, so a failed log-in and a
    // partly granted one end the same way.
    params.callback = [this, alive, needed, callback = std::move(callback)](const json&) {
        if (auto living = alive.lock(); !living || !*living) return;
        const bool granted = tokenGrants(needed);
        clientData()["enabledScoreSync"] = granted;
        if (callback) callback(granted);
    };
    login(std::move(params));
}

// A stored boolean wins over the token, so a stored false keeps the sync off even when the
// permission is granted. With nothing stored, or a value of another type, the permission decides.
bool VLFB::getEnableScoreSync() const {
    const json& settings = context_.get<VLSettingsFile>().get();
    // The order of the tests matters: each one makes the next index valid, as settings is const
    // and cannot gain a missing key.
    if (settings.contains(kDataKey) && settings[kDataKey].is_object() && settings[kDataKey].contains("enabledScoreSync") &&
        settings[kDataKey]["enabledScoreSync"].is_boolean()) {
        return settings[kDataKey]["enabledScoreSync"].get<bool>();
    }
    return tokenGrants(permissionsFor("setScore"));
}

// With the sync off it returns without sending anything and without calling the callback.
// Otherwise the callback receives the request's event itself, not the false-or-list form that
// getScore() gives.
void VLFB::setScore(ScoreParams params) {
    if (!getEnableScoreSync()) return;
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = params.userId + "/scores";
    request->httpMethod = "POST";
    // A score that was not given is sent as null rather than as 0, which would be a real score.
    request->params = {{"score", params.score ? json(*params.score) : json()}};
    request->cleanbuffer = true;
    request->permissions = permissionsFor("setScore");
    request->callback = params.callback;
    request->madeBy = "setScore";
    afterLoginFirst(*request->permissions, params.callback, [this, request] { makeRequest(request); });
}

// Reading needs neither the sync switch nor a log-in step. The callback gets false on failure and
// a list otherwise, so an empty list means that no scores came back, not that the request failed.
void VLFB::getScore(ScoreParams params) {
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = params.userId + "/scores";
    request->httpMethod = "GET";
    request->cleanbuffer = true;
    request->processResponse = &VLFB::processResponseData;
    request->madeBy = "getScore";
    request->callback = [callback = std::move(params.callback)](const json& event) {
        if (callback) callback(failed(event) ? json(false) : dataList(event));
    };
    makeRequest(request);
}

// Does not look at the sync switch, so a score can be removed after syncing was turned off.
void VLFB::deleteScore(ScoreParams params) {
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = params.userId + "/scores";
    request->httpMethod = "POST";
    // The graph API treats a POST with method=delete as a DELETE; deleteRequest() uses the same
    // form.
    request->params = {{"method", "delete"}};
    request->cleanbuffer = true;
    request->permissions = permissionsFor("deleteScore");
    request->callback = params.callback;
    request->madeBy = "deleteScore";
    afterLoginFirst(*request->permissions, params.callback, [this, request] { makeRequest(request); });
}

// An empty userId means "me". The fields become part of the path instead of the params: {"id",
// "from"} gives "me/apprequests?fields=id,from".
void VLFB::getReceivedRequests(const std::string& userId, const std::vector<std::string>& fields, Callback callback) {
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = (userId.empty() ? "me" : userId) + "/apprequests";
    if (!fields.empty()) request->path += "?fields=" + joined(fields);
    request->httpMethod = "GET";
    request->cleanbuffer = true;
    request->processResponse = &VLFB::processResponseData;
    request->madeBy = "getReceivedRequests";
    request->callback = [callback = std::move(callback)](const json& event) {
        if (callback) callback(failed(event) ? json(false) : dataList(event));
    };
    makeRequest(request);
}

// The callback can tell three outcomes apart: null when there is no usable id and nothing was
// sent, false when the log-in or the request failed, and the response otherwise. The null comes
// before this method returns.
void VLFB::deleteRequest(const json& appRequest, Callback callback) {
    if (!appRequest.is_object() || !appRequest.contains("id") || !appRequest["id"].is_string() ||
        appRequest["id"].get<std::string>().empty()) {
        if (callback) callback(nullptr);
        return;
    }
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = appRequest["id"].get<std::string>();
    request->httpMethod = "POST";
    request->params = {{"method", "delete"}};
    request->cleanbuffer = true;
    request->permissions = permissionsFor("deleteRequest");
    request->madeBy = "deleteRequest";
    request->callback = [callback](const json& event) {
        if (callback) callback(failed(event) ? json(false) : event.value("response", json()));
    };
    // Turns the failure event of afterLoginFirst() into the same false that a failed request
    // gives, so the caller has one failure value to test.
    Callback loginFailed = [callback](const json&) {
        if (callback) callback(false);
    };
    afterLoginFirst(*request->permissions, loginFailed, [this, request] { makeRequest(request); });
}

// --- pictures ---

std::string VLFB::pictureCacheId(const json& requestParams) { return fbcommon::pictureCacheId(requestParams); }

// Works in two steps: find the picture's address, then download from it. The parameters are copied
// into the lambda because the lookup may answer long after this method has returned. A lookup that
// fails still goes on to the download step, with a null address.
void VLFB::getPicture(PictureParams params) {
    std::weak_ptr<bool> alive = alive_;
    lookUpPicture(params, [this, alive, params](const json& address) {
        if (auto living = alive.lock(); living && *living) downloadPicture(params, address);
    });
}

// Addresses are cached per user and then per set of request parameters. The "user " in front of
// the id keeps these entries apart from "picturesCacheId", which downloadPicture() keeps in the
// same map. On a cache hit next runs before this method returns, so callers must not count on a
// delay.
void VLFB::lookUpPicture(const PictureParams& params, std::function<void(const json& address)> next) {
    auto& userCache = caches_["user " + params.userId];
    const std::string cacheId = pictureCacheId(params.requestParams);
    // Drops the address for these request parameters only; the user's other cached pictures stay.
    if (params.invalidateCache) userCache.erase(cacheId);
    if (auto cached = userCache.find(cacheId); cached != userCache.end()) {
        next(cached->second);
        return;
    }
    platform::HttpClient* http = context_.http();
    if (http == nullptr) {
        next(nullptr);
        return;
    }
    platform::HttpRequest request;
    request.url = graphURL() + "v2.5/" + fbcommon::picturePath(context_, params.userId, params.requestParams);
    // Only a short JSON answer is expected here, not the picture itself, so the small limit
    // applies.
    request.maxBodyBytes = platform::kMaxSmallAnswerBytes;
    std::weak_ptr<bool> alive = alive_;
    const std::string userId = params.userId;
    http->request(std::move(request), [this, alive, userId, cacheId, next = std::move(next)](
                                          const platform::HttpResponse& response) {
        if (auto living = alive.lock(); !living || !*living) return;
        // Starts as null and stays so on an error, a status other than 200 or an answer without
        // data. Only a found address is cached, so a later call tries a failed lookup again.
        json address;
        if (!response.isError && response.status == 200) {
            auto decoded = platform::decodeJson(response.body);
            if (decoded.value && decoded.value->is_object() && decoded.value->contains("data")) {
                address = (*decoded.value)["data"];
                // The entry is looked up again by its key, so the callback holds no reference into
                // the cache while it waits.
                caches_["user " + userId][cacheId] = address;
            }
        }
        next(address);
    });
}

void VLFB::downloadPicture(const PictureParams& params, const json& address) {
    fbcommon::PictureDownload download;
    download.folder = kPicturesFolder;
    // This points into the client's own cache and is valid only as long as the client is, which is
    // why the alive flag is handed over with it.
    download.files = &caches_["picturesCacheId"];
    download.clientAlive = alive_;
    download.invalidateCache = params.invalidateCache;
    download.callback = params.callback;
    fbcommon::downloadPicture(context_, std::move(download), address);
}

// The state of one walk through a list of users, shared by the callbacks that carry it forward.
// next is the index of the user to fetch next, and results grows by one entry for each picture
// answered.
struct VLFB::PictureListRun {
    json users;
    json requestParams;
    Callback callback;
    size_t next = 0;
    json results = json::array();
};

// A value that is not a list is treated like an empty one: the callback gets an empty list at once
// and no run is started.
void VLFB::getUserListPictures(json users, json requestParams, Callback callback) {
    if (!users.is_array() || users.empty()) {
        if (callback) callback(json::array());
        return;
    }
    auto run = std::make_shared<PictureListRun>();
    run->users = std::move(users);
    run->requestParams = std::move(requestParams);
    run->callback = std::move(callback);
    nextListPicture(run);
}

// Fetches one picture at a time, so the results keep the order of the users. With three users it
// is entered four times, and the last time next is 3 and the callback gets the three results.
void VLFB::nextListPicture(const std::shared_ptr<PictureListRun>& run) {
    if (run->next >= run->users.size()) {
        if (run->callback) run->callback(run->results);
        return;
    }
    // The index moves on before the fetch starts, so the callback can simply call this method
    // again. The user is copied because the entry is needed once the picture arrives.
    const json user = run->users[run->next++];
    PictureParams params;
    params.userId = user.is_object() && user.contains("id") ? parameterText(user["id"]) : std::string();
    params.requestParams = run->requestParams.is_object() ? run->requestParams : json::object();
    std::weak_ptr<bool> alive = alive_;
    params.callback = [this, alive, run, user](const json& picture) {
        if (auto living = alive.lock(); !living || !*living) return;
        // Whatever the picture step answers is recorded next to its user, so one picture that
        // could not be fetched does not end the run.
        run->results.push_back({{"user", user}, {"picture", picture}});
        // Going through later() keeps the calls from nesting: a direct call would go one level
        // deeper per user whenever pictures answer before getPicture() returns.
        later([this, run] { nextListPicture(run); });
    };
    getPicture(std::move(params));
}

}  // namespace vl
