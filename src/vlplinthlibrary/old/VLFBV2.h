// VLFBV2: the second version of the social-network client, loaded only by
// its versioned name. Requests (log-in, log-out, graph request, dialog) run
// one at a time through a queue; each operation names the permissions it
// needs and a missing one is asked for in one log-in; every request has a
// time-out; the granted permissions are read again after each log-in; list
// answers are gathered over their pages in order; social and error hits go
// to analytics. Callbacks receive one event record, a failure having
// "isError" true (operations that answer a list or record pass false).
//
// The player's access token travels in the request's parameters, never in
// its path, and is never printed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Timers.h"
#include "vlplinthlibrary/core/VLPageTrail.h"

namespace platform::vendors {
class SocialNetworkPlugin;
}

namespace vl {

class Context;

class VLFBV2 {
public:
    using json = nlohmann::json;
    using Callback = std::function<void(const json& event)>;
    using Permissions = std::vector<std::string>;

    enum RequestType { FB_LOGIN = 1, FB_LOGOUT = 2, FB_REQUEST = 3, FB_SHOW_DIALOG = 4 };

    static constexpr const char* kConfigName = "VLFBConfig";
    static constexpr const char* kDidLoginKey = "kVLFBDidLogin";
    static constexpr const char* kDefaultGraphURL = "https://graph.facebook.com/";
    static constexpr double kDefaultTimeoutMs = 300000;

    static const Permissions defaultPermissions;
    static const Permissions basicPermissions;
    static const Permissions userFriendsPermissions;
    static const Permissions photoUploadPermissions;
    static const Permissions publishStreamPermissions;
    static const Permissions publishActionsPermissions;
    // The set each operation needs; an operation not listed needs none.
    static const Permissions& permissionsFor(const std::string& operation);

    struct Request;
    using RequestPtr = std::shared_ptr<Request>;
    // Decides whether an answer ends the request; may rewrite the event.
    using Processor = bool (*)(VLFBV2& client, json& event, const json& params);

    struct Request {
        int type = FB_REQUEST;
        std::optional<Permissions> permissions;
        std::string path;
        std::optional<std::string> httpMethod;
        json params;  // object or null
        std::string action;
        Callback callback;
        bool cleanbuffer = false;
        Processor processResponse = nullptr;
        json processResponseParams;
        bool queuePush = false;
        // The permissions read after a log-in resumes the requests that waited
        // for the log-in before anything else starts.
        bool callbackFirst = false;
        platform::TimerId timeoutTimer = 0;
        std::uint64_t callId = 0;  // the id of the latest hand-over to the plug-in
        VLPageTrail pages;         // the next-page links a list request followed
    };

    struct LoginParams {
        std::optional<Permissions> permissions{};
        Callback callback{};
        bool queuePush = false;
    };
    struct PermissionParams {
        std::string userId = "me";
        Callback callback{};
        bool invalidateCache = false;
        bool queuePush = false;
    };
    struct PostParams {
        json requestParams = json::object();
        Callback callback{};
    };
    struct UserParams {
        std::string userId = "me";
        Callback callback{};
    };
    struct FriendsParams {
        std::string userId = "me";
        Callback callback{};
        std::set<std::string> fields{};
        json filters{};  // field names to values, or null
    };
    struct ScoreParams {
        std::string userId = "me";
        long long score = 0;
        Callback callback{};
    };

    struct PictureParams {
        std::string userId = "me";
        json requestParams = json::object();  // `type`, or `width` and `height` in content units
        bool invalidateCache = false;
        Callback callback{};  // {"filename", "baseDirectory"}, or null
    };

    explicit VLFBV2(Context& context);
    ~VLFBV2();
    VLFBV2(const VLFBV2&) = delete;
    VLFBV2& operator=(const VLFBV2&) = delete;

    // The configuration, the plug-in and its listener.
    void load();

    // --- session ---
    void login() { login(LoginParams{}); }
    void login(LoginParams params);
    void logout(Callback callback = {});
    bool isLoggedIn() const { return loggedIn_; }
    bool didLogin();
    void getPermissions(PermissionParams params);

    // --- posting and dialogs ---
    void postToWall(PostParams params);
    void postPhotoToWall(PostParams params) { postToWall(std::move(params)); }
    void postPhotoToUserAlbum(PostParams params);
    void showDialog(PostParams params);
    void showMessageDialog(PostParams params);
    // The callback receives the answer text, false on failure.
    void showRequestDialog(PostParams params);

    // --- user data, friends, scores, app requests ---
    void getPlatformInfo();
    void getUserInfo(UserParams params);
    void getUserFriends(FriendsParams params);
    void getUserFriendsWithApp(FriendsParams params);
    void setScore(ScoreParams params);
    void getScore(UserParams params);
    void deleteScore(UserParams params);
    void getReceivedRequests(const std::string& userId, const std::set<std::string>& fields, Callback callback);
    void deleteRequest(const json& request, Callback callback);

    void getPicture(PictureParams params);
    // The callback receives the list of {"user", "picture"} in the order of `users`.
    void getUserListPictures(json users, json requestParams, Callback callback);

    void makeRequest(RequestPtr request);
    // The plug-in's events arrive here.
    void fbListener(json event);

    static bool processResponse(VLFBV2& client, json& event, const json& params);
    static bool processResponseData(VLFBV2& client, json& event, const json& params);
    static bool processResponseDataWithFilters(VLFBV2& client, json& event, const json& filters);
    static bool processPostToWallResponse(VLFBV2& client, json& event, const json& params);

    // --- inspection ---
    const Request* currentRequest() const { return current_.get(); }
    std::size_t waitingCount() const { return queue_.size(); }
    const std::set<std::string>& grantedPermissions() const { return granted_; }
    static json failureEvent() { return {{"isError", true}}; }

private:
    RequestPtr newRequest(int type, const std::string& pathOrAction, const std::string& operation, Callback callback);
    RequestPtr permissionsRequest(PermissionParams params);
    RequestPtr dialogRequest(const std::string& action, PostParams params, const std::string& operation,
                             const std::string& socialHit);
    void start(const RequestPtr& request);
    void implicitLogin(const RequestPtr& waiting);
    Callback continueAfterLogin(const RequestPtr& waiting);
    void handOver(const RequestPtr& request);
    void startTimeout(const RequestPtr& request);
    void cancelTimeout(Request& request);
    void onTimeout(std::uint64_t callId);
    void finishCurrentRequest(const json& event);
    void failWaitingRequests();
    void refreshPermissions(const RequestPtr& login);
    bool grants(const Permissions& needed) const;
    // Runs `build` once the operation's permissions and the player's token
    // are there, after one log-in for them when needed; else `failed`.
    void withToken(const std::string& operation, std::function<void()> build, std::function<void()> failed);
    void tokenPost(const std::string& operation, const std::string& path, json params, Callback callback);
    void socialHit(const std::string& action);
    struct PictureList;
    void downloadPicture(const PictureParams& params, const json& record);
    void nextListPicture(const std::shared_ptr<PictureList>& list);
    void debugPrint(const std::string& line) const;
    std::string graphURL() const;

    Context& context_;
    std::shared_ptr<platform::vendors::SocialNetworkPlugin> plugin_;
    json config_ = json::object();
    double timeoutMs_ = kDefaultTimeoutMs;
    bool loggedIn_ = false;
    std::string token_;
    std::set<std::string> granted_;
    RequestPtr current_;
    std::deque<RequestPtr> queue_;  // ordinary ones join at the front; the next runs from the back
    json buffer_ = json::array();
    std::uint64_t nextCallId_ = 1;
    std::map<std::string, json> permissionsCache_;  // user id -> permissions list
    std::map<std::string, std::map<std::string, json>> pictureRecords_;  // user id -> picture cache id -> record
    std::map<std::string, json> pictureFiles_;  // picture address -> downloaded-file record
    std::set<platform::TimerId> listTimers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
