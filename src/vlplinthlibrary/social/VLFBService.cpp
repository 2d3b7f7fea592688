// VLFBService: fetches, the acceptance rule, the duplicate filter and the
// log-in and log-out listeners.
#include "vlplinthlibrary/social/VLFBService.h"

#include <algorithm>
#include <map>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/social/VLFB.h"

namespace vl {

using json = nlohmann::json;

namespace {

constexpr const char* kKeys[] = {"userInfo", "inboundRequests", "pictures", "friendsList"};
constexpr const char* kObserverMethod = "VLFBService";

// Only an object can carry the mark, so null, false and lists are not errors by this test.
bool markedError(const json& value) { return value.is_object() && value.value("isError", false); }

SignalPath prefixOf(const json& config) {
    if (config.is_object() && config.contains("notificationsPrefix")) {
        const json& prefix = config["notificationsPrefix"];
        // A text prefix becomes a path of one crumb. In a list, crumbs that are not text are
        // skipped, so ["a", 1, "b"] gives the path a, b. A list with no text at all falls back to
        // the default prefix, as does any other type.
        if (prefix.is_string()) return {prefix.get<std::string>()};
        if (prefix.is_array()) {
            SignalPath path;
            for (const auto& crumb : prefix) {
                if (crumb.is_string()) path.push_back(crumb.get<std::string>());
            }
            if (!path.empty()) return path;
        }
    }
    return {VLFBService::kDefaultPrefix};
}

// A request's `data` as a value to compare: decoded when it is JSON text.
json decodedData(const json& request) {
    // Decoding lets two spellings of the same data compare equal: the text {"a": 1} and the text
    // {"a":1} both become one object. Text that is not JSON is compared as it stands, and missing
    // data gives null.
    if (!request.is_object() || !request.contains("data")) return json();
    const json& data = request["data"];
    if (!data.is_string()) return data;
    auto decoded = platform::decodeJson(data.get<std::string>());
    return decoded.value ? *decoded.value : data;
}

std::string senderOf(const json& request) {
    // An empty result means that no sender is known; an id that is not text counts as none.
    // removeDuplicates leaves such requests alone.
    if (!request.is_object() || !request.contains("from") || !request["from"].is_object()) return {};
    const json& id = request["from"].value("id", json());
    return id.is_string() ? id.get<std::string>() : std::string();
}

}  // namespace

std::shared_ptr<VLFBService> VLFBService::create(Context& context, const json& config) {
    // The service must be owned by a shared pointer: start calls shared_from_this, which throws
    // without one, and the callbacks rely on weak_from_this.
    return std::make_shared<VLFBService>(context, config);
}

// Sets up the data store under the configured prefix and file name, with a default for each, and
// declares the four keys. No observer is registered and no saved data is read until start.
VLFBService::VLFBService(Context& context, const json& config) : context_(context), prefix_(prefixOf(config)) {
    VLAsyncDataConfig storeConfig;
    storeConfig.filename = config.is_object() && config.contains("filename") && config["filename"].is_string()
                               ? config["filename"].get<std::string>()
                               : kDefaultFilename;
    storeConfig.notificationsPrefix = prefix_;
    for (const char* key : kKeys) storeConfig.dataNotifications[key] = {};
    storeConfig.staticFields = true;
    storeConfig.shouldNotifyNils = true;
    data_ = VLAsyncData::create(context_, storeConfig);
}

VLFBService::~VLFBService() {
    // Pending tasks are cancelled while their ids are still at hand. The tasks also hold the
    // service weakly, so neither guard depends on the other.
    for (platform::TimerId timer : timers_) context_.runtime().cancelTimer(timer);
    // The center is held weakly: the context may be taking its services down.
    if (auto center = center_.lock(); started_ && center) center->deregisterObserver(SignalPath{"VLFB"}, this);
}

VLFB* VLFBService::client() {
    // The client is looked up anew on each call, and each caller checks the result for null before
    // using it.
    const auto* root = context_.find<VLConfigRoot>();
    const std::string libPath = root != nullptr ? root->configVL.libPath : std::string("vlplinthlibrary.");
    return context_.get<VLRequire>().require<VLFB>(libPath + "VLFB").get();
}

void VLFBService::later(std::function<void()> task) {
    std::weak_ptr<VLFBService> weak = weak_from_this();
    // The id is known only after the timer has been created, so the callback shares a slot that is
    // filled in afterwards. It reads that slot when it runs, to take its own id out of `timers_`;
    // this relies on the timer firing after this function has returned.
    auto id = std::make_shared<platform::TimerId>(0);
    *id = context_.runtime().performWithDelay(0, [weak, id, task = std::move(task)](const platform::TimerEvent&) {
        auto self = weak.lock();
        if (!self) return;
        self->timers_.erase(*id);
        task();
    });
    timers_.insert(*id);
}

// --- life cycle ---

void VLFBService::start() {
    // A second start does nothing, which keeps the observers from being registered twice.
    if (started_) return;
    started_ = true;
    auto& center = context_.get<VLNotification>();
    // The weak reference is kept for the destructor, which can then tell whether the center still
    // exists.
    center_ = context_.findShared<VLNotification>();
    auto self = shared_from_this();
    center.registerObserver(SignalPath{"VLFB", "requestFinished", "1"}, self, kObserverMethod,
                            [](VLFBService& service, VLNotification&, const json& payload) {
                                service.onLoginFinished(payload);
                            });
    center.registerObserver(SignalPath{"VLFB", "requestBegan", "2"}, self, kObserverMethod,
                            [](VLFBService& service, VLNotification&, const json&) { service.onLogoutBegan(); });
    // Saved data is restored before any log-in is started, so what a new log-in fetches is written
    // over the old data and not the other way round.
    data_->restoreLocalData();
    VLFB* fb = client();
    const json config = configurationModule(context_, VLFB::kConfigName);
    const bool dontReconnect = config.is_object() && config.value("dontReconnectOnStart", false) == true;
    // The service reconnects by itself only when the client reports an earlier log-in and the
    // configuration does not forbid it.
    if (fb != nullptr && fb->didLogin() && !dontReconnect) connect();
}

void VLFBService::stop() {
    if (!started_) return;
    started_ = false;
    context_.get<VLNotification>().deregisterObserver(SignalPath{"VLFB"}, this);
    // Saving comes before clearing, so the data survives on disk for the next start. onLogoutBegan
    // uses the opposite order in order to lose it.
    data_->overwriteSavedData();
    data_->clearLocalData();
}

void VLFBService::connect() {
    if (VLFB* fb = client()) fb->login();
}

void VLFBService::disconnect() {
    if (VLFB* fb = client()) fb->logout();
}

// onLoginFinished and onLogoutBegan both report the state through here, so listeners get one
// signal that carries true or false.
void VLFBService::postLoggedIn(bool loggedIn) { data_->notifyWithPrefix({"loggedIn"}, loggedIn, "loggedIn"); }

void VLFBService::onLoginFinished(const json& payload) {
    const json event = payload.value("event", json());
    // A missing or null event counts as a failure, not only one marked as an error.
    const bool success = event.is_object() && !markedError(event);
    const bool forPermissions = payload.contains("request") && payload["request"].value("additionalPermissions", false);
    // A request for additional permissions concerns a player who is already connected, so its
    // outcome neither fetches the user again nor logs the player out. The loggedIn signal below
    // goes out in both cases.
    if (!forPermissions) {
        if (success) {
            fetchUserInfo(true);
        } else {
            disconnect();
        }
    }
    postLoggedIn(success);
}

void VLFBService::onLogoutBegan() {
    // Clearing comes first, so the save that follows writes the emptied state over the player's
    // data. The other order would leave the old player's data on disk.
    data_->clearLocalData();
    data_->overwriteSavedData();
    postLoggedIn(false);
}

// --- storing ---

void VLFBService::store(const std::string& key, json value) {
    // Each change is saved at once, so memory and file do not drift apart.
    data_->writeLocalData(key, std::move(value));
    data_->overwriteSavedData();
}

// A text, number or boolean is stored as it is; a record or list only when
// it is not a failure and not empty (an empty list where it counts).
void VLFBService::accept(const std::string& key, const json& value, bool emptyListCounts) {
    // A null answer leaves the stored value untouched.
    if (value.is_null()) return;
    if (value.is_object() || value.is_array()) {
        if (markedError(value)) return;
        // With `emptyListCounts` an empty list is stored, as for friends, where having none is a
        // real answer. An empty object is refused either way.
        if (value.empty() && !(emptyListCounts && value.is_array())) return;
    }
    store(key, value);
}

json VLFBService::storedList(const std::string& key) {
    const json* stored = data_->getLocalData(key);
    // Returns a copy, so callers can change or walk the list while the store is being written.
    return stored != nullptr && stored->is_array() ? *stored : json::array();
}

// --- fetches ---

void VLFBService::fetchUserInfo(bool disconnectOnFailure) {
    VLFB* fb = client();
    if (fb == nullptr) return;
    std::weak_ptr<VLFBService> weak = weak_from_this();
    fb->getUserInfo("me", [weak, disconnectOnFailure](const json& user) {
        auto self = weak.lock();
        if (!self) return;
        self->accept("userInfo", user);
        // Null and false are the failed answers. Only a fetch that follows a log-in asks for the
        // disconnect; other callers keep the connection.
        if (disconnectOnFailure && (user.is_null() || user == false)) self->disconnect();
    });
}

void VLFBService::fetchInboundRequests(bool filterDuplicatedRequests) {
    VLFB* fb = client();
    if (fb == nullptr) return;
    std::weak_ptr<VLFBService> weak = weak_from_this();
    fb->getReceivedRequests("me", {}, [weak, filterDuplicatedRequests](const json& answer) {
        auto self = weak.lock();
        if (!self) return;
        // The answer is const, and removing duplicates shortens the list, so the work is done on a
        // copy.
        json requests = answer;
        if (filterDuplicatedRequests && requests.is_array()) self->removeDuplicates(requests);
        // The error mark is a deliberate starting value: accept refuses it, so a failed or empty
        // answer leaves the stored requests as they were.
        json parsed = {{"isError", true}};
        if (requests.is_array() && !requests.empty()) {
            parsed = json::array();
            for (const auto& request : requests) {
                if (request.is_object() && request.contains("data")) {
                    parsed.push_back(request);
                } else {
                    // A request without data is of no use to the player, so it is deleted on the
                    // network and from the stored list instead of being kept.
                    self->deleteRequest(request);
                }
            }
        }
        // If every request lacked data, `parsed` is an empty list, which accept refuses as well;
        // the deletions above have already updated the stored list.
        self->accept("inboundRequests", parsed);
    });
}

// Of the requests a sender sent with equal data, the earliest stays; the
// later ones are deleted on the network. Requests without a sender or
// without data are never taken for duplicates.
void VLFBService::removeDuplicates(json& requests) {
    std::map<std::string, std::vector<json>> groups;
    // The first pass only marks duplicates, so the positions stay valid while comparing. Data is
    // compared within one sender: if A sends x, y, x and B sends x, only A's second x is marked.
    std::vector<bool> duplicate(requests.size(), false);
    for (size_t index = 0; index < requests.size(); ++index) {
        const std::string sender = senderOf(requests[index]);
        if (sender.empty() || !requests[index].contains("data")) continue;
        const json data = decodedData(requests[index]);
        auto& group = groups[sender];
        if (std::find(group.begin(), group.end(), data) != group.end()) {
            duplicate[index] = true;
        } else {
            group.push_back(data);
        }
    }
    // Going from the end keeps the remaining marks in step with the list, since erasing an element
    // moves only those after it.
    for (size_t index = requests.size(); index-- > 0;) {
        if (!duplicate[index]) continue;
        // The request is copied because the element is erased below, while the callback needs it
        // later for the log.
        const json request = requests[index];
        std::weak_ptr<VLFBService> weak = weak_from_this();
        deleteRequest(request, [weak, request](const json& answer) {
            auto self = weak.lock();
            if (self && answer == false) {
                self->context_.get<VLLogger>().printLine("Delete request ERROR " + platform::encodeJson(request));
            }
        });
        requests.erase(requests.begin() + static_cast<long>(index));
    }
}

void VLFBService::fetchPicture() { fetchPicture(PictureFetch{}); }

void VLFBService::fetchPicture(PictureFetch params) {
    const json* user = data_->getLocalData("userInfo");
    std::string userId;
    // An explicit user id wins; otherwise the stored player's id is used, and it stays empty when
    // no user information has been stored yet.
    if (params.userId) {
        userId = *params.userId;
    } else if (user != nullptr && user->is_object() && user->contains("id") && (*user)["id"].is_string()) {
        userId = (*user)["id"].get<std::string>();
    }
    const json* pictures = data_->getLocalData("pictures");
    const bool storedForUser = pictures != nullptr && pictures->is_object() && pictures->contains(userId);
    // A picture stored in an earlier run does not count, because its file lies in the temporary
    // directory; the user must also have been fetched in this run.
    if (!params.ignoreSessionCache && storedForUser && picturesThisRun_.count(userId) != 0) {
        std::weak_ptr<VLFBService> weak = weak_from_this();
        // The signal is sent from a timer, so a caller gets it after this call has returned, much
        // as with a real fetch.
        later([weak] {
            if (auto self = weak.lock()) self->data_->sendDataNotification("pictures");
        });
        return;
    }
    VLFB* fb = client();
    if (fb == nullptr) return;
    VLFB::PictureParams request;
    // An unknown user is requested as "me", while the picture is filed under the empty id, the
    // same key the check above looks up.
    request.userId = userId.empty() ? "me" : userId;
    request.requestParams = {{"width", params.width}, {"height", params.height}};
    std::weak_ptr<VLFBService> weak = weak_from_this();
    request.callback = [weak, userId, params](const json& picture) {
        auto self = weak.lock();
        if (!self || !picture.is_object() || !picture.contains("filename")) return;
        // The stored record is read when the answer arrives, not when the request is made, so
        // pictures of other users that came in meanwhile are kept.
        const json* stored = self->data_->getLocalData("pictures");
        json all = stored != nullptr && stored->is_object() ? *stored : json::object();
        all[userId] = {{"filename", picture["filename"]},
                       {"directory", picture.value("baseDirectory", std::string())},
                       {"width", params.width},
                       {"height", params.height}};
        self->picturesThisRun_.insert(userId);
        self->accept("pictures", all);
    };
    fb->getPicture(std::move(request));
}

void VLFBService::fetchUserFriendsList(std::vector<std::string> fields) {
    VLFB* fb = client();
    if (fb == nullptr) return;
    std::weak_ptr<VLFBService> weak = weak_from_this();
    VLFB::FriendsParams params;
    params.fields = std::move(fields);
    params.callback = [weak](const json& answer) {
        auto self = weak.lock();
        // false is a failed request: the list the player had stays.
        if (!self || !(answer.is_array() || answer.is_object())) return;
        // An object answer is counted as zero friends, and accept still refuses it when it is
        // empty or marked as an error.
        const size_t count = answer.is_array() ? answer.size() : 0;
        self->context_.get<VLAnalytics>().logEvent("vl_fb_friends", {{"vl_number_of_friends", count}});
        self->accept("friendsList", answer, true);
    };
    fb->getUserFriendsWithApp(std::move(params));
}

void VLFBService::sendRequest(const json& request, Callback callback) {
    if (VLFB* fb = client()) fb->showRequestDialog(request, std::move(callback));
}

void VLFBService::deleteRequest(const json& request, Callback callback, bool doNotDeleteLocal) {
    // Lists, empty objects and error records are turned away here, so callers may pass entries on
    // unchecked. The callback is not called in that case.
    if (!request.is_object() || request.empty() || markedError(request)) return;
    if (VLFB* fb = client()) fb->deleteRequest(request, std::move(callback));
    // The local list is updated without waiting for the network's answer. Callers that replace the
    // whole list themselves set `doNotDeleteLocal`.
    if (doNotDeleteLocal) return;
    json list = storedList("inboundRequests");
    const json id = request.value("id", json());
    auto found = std::find_if(list.begin(), list.end(),
                              [&id](const json& stored) { return stored.is_object() && stored.value("id", json()) == id; });
    if (found != list.end()) list.erase(found);
    store("inboundRequests", list);
}

void VLFBService::deleteAllInboundRequests() {
    // Works on a copy, because the stored list is replaced during the loop.
    const json list = storedList("inboundRequests");
    for (const auto& request : list) {
        // The local removal is skipped, since the whole list is emptied here rather than entry by
        // entry.
        deleteRequest(request, {}, true);
        store("inboundRequests", json::array());
    }
}

void VLFBService::broadcastCurrentState() {
    const json* pictures = data_->getLocalData("pictures");
    if (pictures != nullptr && pictures->is_object()) {
        json present = json::object();
        for (const auto& [user, entry] : pictures->items()) {
            const std::string file = entry.value("filename", std::string());
            // Only pictures whose files still exist are kept, so listeners are not pointed at
            // files that have been removed.
            if (!file.empty() && context_.files().exists(file, platform::Directory::Temporary)) present[user] = entry;
        }
        // Stored directly, because accept would refuse an empty record and stale entries would
        // remain when no file is left. This comes before the notifications, so they carry the
        // reduced record.
        store("pictures", present);
    }
    data_->notifyAllCurrentData();
}

}  // namespace vl
