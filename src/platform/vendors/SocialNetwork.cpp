// SocialNetwork: the local social network behind the plug-in surface.
#include "platform/vendors/SocialNetwork.h"

#include <algorithm>
#include <cctype>

#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "platform/native/Alerts.h"

namespace platform::vendors {

using json = nlohmann::json;

namespace {

// finishLogin() puts this permission first in the list it grants, so a declined log-in still ends
// with it. permissionList() also falls back to it when a log-in asks for nothing.
constexpr const char* kBasicPermission = "public_profile";
constexpr const char* kPublishPermission = "publish_actions";
constexpr const char* kFriendsPermission = "user_friends";
// Sixty days, 5,184,000 seconds. getCurrentAccessToken() adds it to the present time on each call,
// so the expiry moves forward and is not part of the saved session.
constexpr double kTokenLifetimeSeconds = 60.0 * 24 * 3600;

json user(const std::string& id, const std::string& first, const std::string& last) {
    return {{"id", id}, {"name", first + " " + last}, {"first_name", first}, {"last_name", last}};
}

// Cuts a path at its slashes and drops empty segments, so "me//friends/" gives "me" and "friends".
// An empty path gives an empty list, which is why callers test the size before they read the first
// part.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        // Steps past the slash. At the last segment end equals the size, so start becomes size + 1
        // and the loop ends.
        start = end + 1;
    }
    return parts;
}

// A value of the query or the parameters as text ("" when absent).
std::string textFieldOf(const json& values, const char* key) {
    // The parameters may be null instead of an object, and reading a missing key of a const json
    // object is undefined. Both cases must leave before the lookup below.
    if (!values.is_object() || !values.contains(key)) return {};
    const json& value = values[key];
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    // std::to_string writes six decimals, so 1.5 becomes "1.500000". Whole numbers are taken by
    // the line above and keep their plain form.
    if (value.is_number()) return std::to_string(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    // Null, arrays and objects have no text form here and count as absent.
    return {};
}

// Reads a count or position from text or from a JSON number, since textFieldOf() brings both to
// text first. Negative values become 0, so "-5" gives 0 whatever the fallback is.
int numberOf(const json& values, const char* key, int fallback) {
    const std::string text = textFieldOf(values, key);
    if (text.empty()) return fallback;
    try {
        // std::stoi reads the leading digits and ignores what follows, so "25x" gives 25. It
        // throws when there is no number or the number does not fit an int, and the fallback is
        // used then.
        return std::max(0, std::stoi(text));
    } catch (const std::exception&) {
        return fallback;
    }
}

// What a permission lets the game see or do, as the login dialog says it.
std::string permissionWords(const std::string& permission) {
    // The words fit into the sentence that askLogin() builds after "let the game use". A
    // permission missing from this table is shown under its own name.
    static const std::pair<const char*, const char*> kWords[] = {
        {"public_profile", "your public profile"}, {"user_friends", "your friends list"},
        {"email", "your email address"},           {"publish_actions", "posting on your behalf"},
        {"user_photos", "your photos"},           {"user_birthday", "your birthday"},
    };
    for (const auto& [name, words] : kWords) {
        if (permission == name) return words;
    }
    return permission;
}

// "a", "a and b", "a, b and c".
std::string permissionList(const std::vector<std::string>& permissions) {
    std::vector<std::string> words;
    for (const auto& permission : permissions) {
        std::string said = permissionWords(permission);
        // Duplicates are compared by their words, so a permission asked for twice is named once in
        // the prompt.
        if (std::find(words.begin(), words.end(), said) == words.end()) words.push_back(std::move(said));
    }
    // An empty request still grants the basic permission, so the prompt names that one.
    if (words.empty()) return permissionWords(kBasicPermission);
    std::string text = words.front();
    // The last entry is joined with "and", the ones between with commas. With three entries, i = 1
    // adds ", b" and i = 2 adds " and c".
    for (std::size_t i = 1; i < words.size(); ++i) text += (i + 1 == words.size() ? " and " : ", ") + words[i];
    return text;
}

}  // namespace

// Builds the starting data for graph_. It lives in memory: the session file holds none of it, so a
// change such as a deleted app request is gone with the object.
SocialGraph SocialGraph::sample() {
    SocialGraph graph;
    graph.profile = user("100000000000001", "Pond", "Player");
    graph.profile["age_range"] = {{"min", 21}};
    graph.profile["gender"] = "female";
    graph.friendsWithApp = json::array();
    const char* withApp[][3] = {{"100000000000011", "Lily", "Marsh"}, {"100000000000012", "Reed", "Banks"},
                                {"100000000000013", "Cal", "Brook"}};
    for (const auto& entry : withApp) {
        json record = user(entry[0], entry[1], entry[2]);
        // Marks the friends who have the game. The invitable friends below go without this field,
        // and their ids are not numeric.
        record["installed"] = true;
        graph.friendsWithApp.push_back(record);
    }
    graph.invitableFriends = json::array({user("AaInvitable01", "Fen", "Moss"), user("AaInvitable02", "Wade", "Pool")});
    // The explicit json::array keeps the outer level a list, while the inner braces of key and
    // value pairs become one object. The sender matches the first friend above, and "data" is JSON
    // kept as text, not a nested object.
    graph.appRequests = json::array({{{"id", "500000000000001_100000000000001"},
                                      {"from", {{"id", "100000000000011"}, {"name", "Lily Marsh"}}},
                                      {"message", "Here are some coins for you!"},
                                      {"data", "{\"gift\":\"coins\",\"quantity\":50}"},
                                      {"created_time", "2026-12-20T10:00:00+0000"}}});
    return graph;
}

// stateFile_ takes its name from the member params_, because the parameter has already been moved
// from. That works because params_ is declared before stateFile_ in the class, and members are
// initialised in that order.
SocialNetwork::SocialNetwork(Runtime& runtime, const Files& files, Alerts* alerts, SocialNetworkParams params)
    : runtime_(runtime), alerts_(alerts), params_(std::move(params)), stateFile_(files, params_.stateFile) {
    loadSession();
}

// Timer and alert callbacks hold a weak pointer to this flag together with a plain this. Clearing
// the flag first makes them give up even before the shared pointer itself is destroyed.
SocialNetwork::~SocialNetwork() { *alive_ = false; }

void SocialNetwork::record(std::string name, json args) { calls_.push_back({std::move(name), std::move(args)}); }

// Brings whatever the file held into the shape the other methods rely on: "granted" a list,
// "scores" an object, "loggedIn" a boolean. Each key is repaired by itself, so a damaged score
// table does not log the player out.
void SocialNetwork::loadSession() {
    json loaded = stateFile_.load(json::object());
    if (!loaded.is_object()) loaded = json::object();
    if (!loaded.contains("granted") || !loaded["granted"].is_array()) loaded["granted"] = json::array();
    if (!loaded.contains("scores") || !loaded["scores"].is_object()) loaded["scores"] = json::object();
    if (!loaded.contains("loggedIn") || !loaded["loggedIn"].is_boolean()) loaded["loggedIn"] = false;
    session_ = std::move(loaded);
}

// Writes the whole session. It runs after a log-in, a log-out and a score change, once session_
// holds the new state.
void SocialNetwork::saveSession() { stateFile_.save(session_); }

bool SocialNetwork::granted(const std::string& permission) const {
    // A const lookup needs the key to exist, which loadSession() guarantees.
    const json& list = session_["granted"];
    // While logged out no permission counts, even if the loaded file still lists some.
    return loggedIn() && std::find(list.begin(), list.end(), permission) != list.end();
}

// The token is built from the profile id, as in "local-token-100000000000001", so it stays the
// same across log-outs and new log-ins. Logged out, the result is null.
json SocialNetwork::getCurrentAccessToken() {
    if (!loggedIn()) return nullptr;
    return {{"token", "local-token-" + graph_.profile.value("id", std::string())},
            {"expirationDate", runtime_.wallSeconds() + kTokenLifetimeSeconds},
            {"grantedPermissions", session_["granted"]}};
}

// --- answers ---

void SocialNetwork::answer(json event, std::uint64_t requestId) {
    // The id is stamped before the event is held or scheduled, so both ways carry it.
    event["requestId"] = requestId;
    // Held answers use up the count one by one. After holdNextAnswers(2) the third answer goes out
    // by the timer and can reach the listener before the two that are held.
    if (holdCount_ > 0) {
        --holdCount_;
        held_.push_back(std::move(event));
        return;
    }
    // Weak, so a waiting timer does not keep the flag alive after the network is gone.
    std::weak_ptr<bool> alive = alive_;
    // Delivery happens from a timer, which keeps the promise that the listener does not run inside
    // the call it answers. The event is moved into the callback because the argument ends with
    // this method.
    runtime_.performWithDelay(params_.answerDelayMs, [this, alive, event = std::move(event)](const TimerEvent&) {
        if (auto living = alive.lock(); living && *living) deliver(event);
    });
}

// Takes the held events out and schedules them together. holdCount_ is left alone, so answers
// still due to be held go on being collected.
void SocialNetwork::releaseHeld() {
    std::vector<json> events = std::move(held_);
    // A moved-from vector has an unspecified content, so it is emptied explicitly before it
    // collects again.
    held_.clear();
    std::weak_ptr<bool> alive = alive_;
    // The delay is zero, yet the listener still runs from a timer and not inside releaseHeld().
    runtime_.performWithDelay(0, [this, alive, events = std::move(events)](const TimerEvent&) {
        for (const auto& event : events) {
            // The check is repeated for each event because a listener may destroy the network
            // while handling an earlier one.
            if (auto living = alive.lock(); living && *living) deliver(event);
        }
    });
}

void SocialNetwork::deliver(const json& event) {
    // The listener is looked up at delivery, so one set after the call still gets the answer.
    // Without a listener the event is dropped.
    if (listener_) listener_(event);
}

// --- session ---

void SocialNetwork::login(const std::vector<std::string>& permissions, std::uint64_t requestId) {
    record("login", {{"permissions", permissions}, {"requestId", requestId}});
    const bool scripted = params_.mode == NativeMode::Scripted || alerts_ == nullptr;
    // granted() is false while logged out. For an empty list all_of is true, so a logged-in player
    // who asks for nothing new sees no prompt.
    const bool allGranted = std::all_of(permissions.begin(), permissions.end(),
                                        [this](const std::string& permission) { return granted(permission); });
    // Tested first, so a scripted cancel or failure also applies to a player who already has every
    // permission asked for.
    if (scripted) {
        finishLogin(loginAnswer_, permissions, requestId);
    } else if (loggedIn() && allGranted) {
        // Nothing new to ask. The session is saved and a "login" event is sent just as after an
        // accepted prompt.
        finishLogin(LoginAnswer::Grant, permissions, requestId);
    } else {
        askLogin(permissions, requestId);
    }
}

void SocialNetwork::askLogin(const std::vector<std::string>& permissions, std::uint64_t requestId) {
    std::weak_ptr<bool> alive = alive_;
    alerts_->show("Facebook", "Log in with Facebook and let the game use " + permissionList(permissions) + "?",
                  {"Log In", "Cancel"}, [this, alive, permissions, requestId](const AlertAnswer& pressed) {
                      if (auto living = alive.lock(); !living || !*living) return;
                      // Button indexes count from 1, so 1 is "Log In". The second button and a
                      // dismissed alert both count as a cancel.
                      const bool accepted = !pressed.cancelled && pressed.index == 1;
                      finishLogin(accepted ? LoginAnswer::Grant : LoginAnswer::Cancel, permissions, requestId);
                  });
}

void SocialNetwork::finishLogin(LoginAnswer outcome, const std::vector<std::string>& permissions,
                                std::uint64_t requestId) {
    // A cancelled or failed log-in returns before session_ is touched, so a player who was already
    // logged in stays so with the same permissions.
    if (outcome == LoginAnswer::Cancel) {
        answer({{"type", "session"}, {"phase", "loginCancelled"}}, requestId);
        return;
    }
    if (outcome == LoginAnswer::Fail) {
        answer({{"type", "session"}, {"phase", "loginFailed"}, {"isError", true},
                {"response", "The Internet connection appears to be offline."}},
               requestId);
        return;
    }
    // A fresh log-in starts from an empty list, so permissions left in a loaded file do not come
    // back. A log-in on top of a running session adds to what it has.
    if (!loggedIn()) session_["granted"] = json::array();
    session_["loggedIn"] = true;
    std::vector<std::string> given = {kBasicPermission};
    // A decline skips this line and leaves the basic permission alone in the list.
    if (outcome == LoginAnswer::Grant) given.insert(given.end(), permissions.begin(), permissions.end());
    json& list = session_["granted"];
    for (const auto& permission : given) {
        // Keeps the list free of duplicates: with "public_profile" already held, asking for it and
        // "user_friends" adds just the second.
        if (std::find(list.begin(), list.end(), permission) == list.end()) list.push_back(permission);
    }
    saveSession();
    // The token can be read here because "loggedIn" was set above. Before that
    // getCurrentAccessToken() would give null.
    answer({{"type", "session"}, {"phase", "login"}, {"token", getCurrentAccessToken()["token"]}}, requestId);
}

// Clears the log-in and the permissions but keeps the scores, which are there again after the next
// log-in. Logging out twice still answers an event.
void SocialNetwork::logout(std::uint64_t requestId) {
    record("logout", {{"requestId", requestId}});
    session_["loggedIn"] = false;
    session_["granted"] = json::array();
    saveSession();
    answer({{"type", "session"}, {"phase", "logout"}}, requestId);
}

// --- graph requests ---

SocialNetwork::Query SocialNetwork::parse(const std::string& path, const json& params) {
    // Example: "/v2.5/me/friends?limit=2" ends as the path "me/friends" with the value "limit" =
    // "2". The query is cut off first, so slashes inside it do not disturb the path.
    Query query;
    std::string rest = path;
    const size_t mark = rest.find('?');
    std::string queryText;
    if (mark != std::string::npos) {
        queryText = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
    // A leading version segment ("v2.5/") names the API version only.
    if (rest.size() > 1 && rest[0] == 'v' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
        const size_t slash = rest.find('/');
        // A path that is just a version, such as "v2.5", leaves an empty path.
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    query.path = rest;
    query.values = json::object();
    size_t start = 0;
    while (start < queryText.size()) {
        size_t end = queryText.find('&', start);
        if (end == std::string::npos) end = queryText.size();
        const std::string piece = queryText.substr(start, end - start);
        const size_t equals = piece.find('=');
        // Pieces without "=" or without a name are skipped. When a name is repeated, the last
        // value wins.
        if (equals != std::string::npos && equals > 0) {
            // Unescaping comes after the split, so an escaped "&" or "=" inside a value does not
            // cut it.
            query.values[urlUnescape(piece.substr(0, equals))] = urlUnescape(piece.substr(equals + 1));
        }
        start = end + 1;
    }
    if (params.is_object()) {
        // Parameters override query values of the same name and keep their JSON type, which is why
        // readers go through textFieldOf() or numberOf().
        for (const auto& [key, value] : params.items()) query.values[key] = value;
    }
    return query;
}

// The "error" key at the top is what request() looks for to mark the event as an error.
json SocialNetwork::graphError(int code, const std::string& type, const std::string& message) {
    return {{"error", {{"message", message}, {"type", type}, {"code", code}}}};
}

// Takes the query's values, not the whole Query. Without "fields" the record is returned in full;
// with it, "id" is included even when not named.
json SocialNetwork::selectFields(const json& record, const json& query) {
    const std::string fields = textFieldOf(query, "fields");
    if (fields.empty() || !record.is_object()) return record;
    json selected = json::object();
    if (record.contains("id")) selected["id"] = record["id"];
    size_t start = 0;
    while (start <= fields.size()) {
        size_t end = fields.find(',', start);
        if (end == std::string::npos) end = fields.size();
        const std::string field = fields.substr(start, end - start);
        // Names the record lacks are left out without an error.
        if (record.contains(field)) selected[field] = record[field];
        start = end + 1;
    }
    return selected;
}

// Cuts one page from a list. With 60 entries and a limit of 25, offset 0 gives entries 0 to 24 and
// a link to offset 25, while offset 50 gives the last ten and no link.
json SocialNetwork::page(const json& list, const Query& query) const {
    // At least one entry per page, since a limit of 0 would make the next link point at its own
    // offset forever.
    const int limit = std::max(1, numberOf(query.values, "limit", graph_.pageSize));
    const int offset = numberOf(query.values, "offset", 0);
    json data = json::array();
    for (int index = offset; index < static_cast<int>(list.size()) && index < offset + limit; ++index) {
        data.push_back(selectFields(list[static_cast<size_t>(index)], query.values));
    }
    json answer = {{"data", data}};
    if (offset + limit < static_cast<int>(list.size())) {
        // The link carries limit, offset and fields, so following it yields the same page size and
        // the same selection. Its part after the base is a path that parse() takes apart again.
        std::string next = graph_.graphBase + "v2.5/" + query.path + "?limit=" + std::to_string(limit) +
                           "&offset=" + std::to_string(offset + limit);
        const std::string fields = textFieldOf(query.values, "fields");
        if (!fields.empty()) next += "&fields=" + urlEscape(fields);
        answer["paging"] = {{"next", next}};
    }
    return answer;
}

// Answers reads without changing anything. request() calls it after its log-in check, and mutate()
// falls back to it for paths it does not handle.
json SocialNetwork::graphAnswer(const Query& query, const std::string& method) const {
    const auto parts = splitPath(query.path);
    const std::string me = graph_.profile.value("id", std::string());
    // The player can be named by "me" or by the real id, and both lead to the same answers.
    const bool self = !parts.empty() && (parts[0] == "me" || parts[0] == me);
    if (parts.size() == 1 && self) return selectFields(graph_.profile, query.values);
    // Tested before the player's own edges because it takes other users too. The id is not looked
    // up, so an unknown one also gets a picture address.
    if (parts.size() == 2 && parts[1] == "picture") {
        const std::string id = self ? me : parts[0];
        return {{"data", {{"url", graph_.pictureBase + urlEscape(id) + ".png"}, {"is_silhouette", false}}}};
    }
    if (parts.size() == 2 && self) {
        const std::string& edge = parts[1];
        // Without the friends permission the answer is an empty page, not an error.
        if (edge == "friends") return page(granted(kFriendsPermission) ? graph_.friendsWithApp : json::array(), query);
        if (edge == "invitable_friends") {
            return page(granted(kFriendsPermission) ? graph_.invitableFriends : json::array(), query);
        }
        if (edge == "apprequests") return page(graph_.appRequests, query);
        if (edge == "permissions") {
            json list = json::array();
            for (const auto& permission : session_["granted"]) {
                list.push_back({{"permission", permission}, {"status", "granted"}});
            }
            return page(list, query);
        }
        if (edge == "scores") {
            json list = json::array();
            // The scores are stored as an object from user id to number and are turned here into
            // the list of records that page() needs.
            for (const auto& [id, score] : session_["scores"].items()) {
                list.push_back({{"user", {{"id", id}}}, {"score", score}, {"application", {{"id", "local-app"}}}});
            }
            return page(list, query);
        }
    }
    // Reached by paths with no match, such as another user's profile. The empty method that
    // request() passes for reads is worded as "get".
    return graphError(100, "GraphMethodException",
                      "Unsupported " + (method.empty() ? std::string("get") : method) + " request. Object with ID '" +
                          query.path + "' does not exist, cannot be loaded due to missing permissions, or does not "
                          "support this operation.");
}

// Handles the POST requests that change something: the score, a photo, a deleted app request.
// Permission is checked before the parameters, so a missing one is reported first.
json SocialNetwork::mutate(const Query& query) {
    const auto parts = splitPath(query.path);
    const std::string me = graph_.profile.value("id", std::string());
    const bool self = !parts.empty() && (parts[0] == "me" || parts[0] == me);
    // Deletion arrives as a POST with the value "method" = "delete".
    const bool deleting = textFieldOf(query.values, "method") == "delete";
    const json missingPublish = graphError(200, "OAuthException", "(#200) Requires extended permission: publish_actions");
    if (parts.size() == 2 && self && parts[1] == "scores") {
        if (!granted(kPublishPermission)) return missingPublish;
        if (deleting) {
            // Erasing a score that is not there does nothing and still counts as success.
            session_["scores"].erase(me);
        } else {
            // An absent score must be caught here, because numberOf() below would turn it into 0
            // and overwrite the stored one.
            if (textFieldOf(query.values, "score").empty()) {
                return graphError(100, "OAuthException", "(#100) Param score must be an integer");
            }
            session_["scores"][me] = numberOf(query.values, "score", 0);
        }
        saveSession();
        return {{"success", true}};
    }
    if (parts.size() == 2 && self && parts[1] == "photos") {
        if (!granted(kPublishPermission)) return missingPublish;
        // The counter is shared with the dialogs and starts at 1 for each object. A photo followed
        // by an app request gives 700000000000001 and then 600000000000002.
        const std::string id = std::to_string(700000000000000 + nextObjectId_++);
        return {{"id", id}, {"post_id", me + "_" + id}};
    }
    // An app request is addressed by its full id alone, without "me" in front.
    if (parts.size() == 1 && deleting) {
        json& requests = graph_.appRequests;
        for (auto it = requests.begin(); it != requests.end(); ++it) {
            if (it->value("id", std::string()) == parts[0]) {
                // Erasing invalidates the iterator, so the method returns at once instead of
                // continuing the loop.
                requests.erase(it);
                return {{"success", true}};
            }
        }
    }
    // Whatever was not handled is answered as a read: a POST to "me" returns the profile, and an
    // unknown id gets an error that says "post".
    return graphAnswer(query, "post");
}

void SocialNetwork::request(const std::string& path, const std::string& httpMethod, const json& params,
                            std::uint64_t requestId) {
    record("request", {{"path", path}, {"httpMethod", httpMethod}, {"params", params}, {"requestId", requestId}});
    const Query query = parse(path, params);
    json body;
    // Checked before the path is looked at, so while logged out even an unknown path gets the
    // token error.
    if (!loggedIn()) {
        body = graphError(2500, "OAuthException",
                          "An active access token must be used to query information about the current user.");
    } else if (httpMethod == "POST") {
        body = mutate(query);
    } else {
        body = graphAnswer(query, "");
    }
    // The body travels as JSON text, so the listener has to decode "response" itself.
    json event = {{"type", "request"}, {"response", encodeJson(body)}};
    if (body.is_object() && body.contains("error")) event["isError"] = true;
    answer(std::move(event), requestId);
}

// --- dialogs ---

std::string SocialNetwork::dialogResult(const std::string& action, bool confirmed) {
    if (action == "requests") {
        if (!confirmed) return "fbconnect://success?error_code=4201&error_message=User+canceled+the+Dialog+flow";
        // The request goes to the first friend who has the game. With no friends the recipient
        // stays empty.
        const std::string to = graph_.friendsWithApp.empty() ? std::string()
                                                              : graph_.friendsWithApp[0].value("id", std::string());
        return "fbconnect://success?request=" + std::to_string(600000000000000 + nextObjectId_++) +
               "&to%5B0%5D=" + to;
    }
    // For "feed" and "send" a cancel is told by an empty "PostID", not by an error code as for
    // requests.
    if (!confirmed) return "fbconnect://success?PostID=";
    if (action == "send") return "fbconnect://success";
    // A confirmed post is named by player and object, as in "100000000000001_800000000000001" when
    // it is the first object made.
    return "fbconnect://success?post_id=" + graph_.profile.value("id", std::string()) + "_" +
           std::to_string(800000000000000 + nextObjectId_++);
}

void SocialNetwork::showDialog(const std::string& asked, const json& params, std::uint64_t requestId) {
    // Logged under the name the caller used, before the older name is mapped to the newer one.
    record("showDialog", {{"action", asked}, {"params", params}, {"requestId", requestId}});
    // The older interface names the app-request dialog "apprequests".
    const std::string action = asked == "apprequests" ? "requests" : asked;
    if (action != "feed" && action != "send" && action != "requests") {
        answer({{"type", "dialog"}, {"isError", true}, {"response", "Unsupported dialog: " + action}}, requestId);
        return;
    }
    if (params_.mode == NativeMode::Scripted || alerts_ == nullptr) {
        // The result text, with any new object id, is made now; the timer delays just its
        // delivery.
        answer({{"type", "dialog"}, {"response", dialogResult(action, dialogAnswer_ == DialogAnswer::Confirm)}},
               requestId);
        return;
    }
    // Joins the texts that are present, one per line and in this fixed order, into the body of the
    // alert.
    const std::string field = [&] {
        std::string text;
        for (const char* key : {"caption", "description", "message", "link"}) {
            const std::string value = textFieldOf(params, key);
            if (!value.empty()) text += (text.empty() ? "" : "\n") + value;
        }
        return text;
    }();
    // Requests have a fixed title. The other dialogs take "name" from the parameters, or a general
    // title when it is empty.
    const std::string title = action == "requests" ? "Send a request" : textFieldOf(params, "name").empty()
                                                                            ? std::string("Share on Facebook")
                                                                            : textFieldOf(params, "name");
    const std::string confirm = action == "feed" ? "Post" : "Send";
    std::weak_ptr<bool> alive = alive_;
    // The mapped action is captured, so dialogResult() sees "requests" for both names. An object
    // id is used up when the button is pressed, not when the dialog opens.
    alerts_->show(title, field, {confirm, "Cancel"}, [this, alive, action, requestId](const AlertAnswer& pressed) {
        if (auto living = alive.lock(); !living || !*living) return;
        const bool confirmed = !pressed.cancelled && pressed.index == 1;
        answer({{"type", "dialog"}, {"response", dialogResult(action, confirmed)}}, requestId);
    });
}

}  // namespace platform::vendors
