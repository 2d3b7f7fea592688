// VLFB: the library's client of the social network. Every exchange is a
// request (log-in, log-out, graph request, dialog) that runs one at a time
// through a queue: a request that needs a logged-in player logs in first,
// missing permissions are asked for once, log-ins, log-outs, graph requests
// and dialogs are bounded by time-outs, list answers are gathered over their
// pages (at most VLPageTrail::kMaxPages, never a page twice), and {"VLFB", "requestBegan"/"requestFinished", kind} is posted on the
// notification center around each request. Callbacks always receive one
// event record; a failure is a record with "isError" true.
//
// Every hand-over to the plug-in carries an id that the plug-in's event
// echoes, so an answer that arrives after its request timed out is dropped
// instead of ending the request that runs next.
//
// The plug-in: DummyFacebook on the simulator, the second phone platform's
// bridge there (through the module loader), else the platform's social
// plug-in. Posting and dialogs are in VLFBPosting.cpp, user data, friends,
// scores and pictures in VLFBUserData.cpp.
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
#include "vlplinthlibrary/progression/VLAchievementsReporter.h"

namespace platform::vendors {
class SocialNetworkPlugin;
}

namespace vl {

class Context;

class VLFB : public SocialAchievements, public std::enable_shared_from_this<VLFB> {
public:
    using json = nlohmann::json;
    using Callback = std::function<void(const json& event)>;
    using Permissions = std::vector<std::string>;

    enum RequestType { FB_LOGIN = 1, FB_LOGOUT = 2, FB_REQUEST = 3, FB_SHOW_DIALOG = 4 };
    static const std::map<std::string, int>& RequestTypes();

    static const Permissions basicPermissions;
    static const Permissions userFriendsPermissions;
    static const Permissions photoUploadPermissions;
    static const Permissions publishStreamPermissions;
    static const Permissions publishActionsPermissions;
    // The set each operation needs; an operation not listed needs none.
    static const Permissions& permissionsFor(const std::string& operation);

    static constexpr const char* kConfigName = "VLFBConfig";
    static constexpr const char* kDidLoginKey = "kVLFBDidLogin";
    static constexpr const char* kDataKey = "kVLFBData";
    static constexpr double kDefaultTimeoutMs = 30000;
    // Dialogs wait for the player, but never for good: a dialog whose answer
    // never comes ends after this long and the queue moves on.
    static constexpr double kDefaultDialogTimeoutMs = 300000;
    static constexpr const char* kDefaultGraphURL = "https://graph.facebook.com/";

    struct Request;
    using RequestPtr = std::shared_ptr<Request>;
    // Decides whether an answer ends the request; may rewrite the event.
    using Processor = std::function<bool(VLFB& client, json& event, const json& params)>;

    struct Request {
        int type = FB_REQUEST;
        std::optional<Permissions> permissions;
        std::string path;
        std::optional<std::string> httpMethod;
        json params;  // object or null
        std::string action;
        Callback callback;
        Processor processResponse;
        json processResponseParams;
        bool cleanbuffer = false;
        bool queuePush = false;
        bool blockInterface = false;
        std::optional<std::string> analytics;
        std::optional<std::string> omniataAnalytics;
        bool requestedPermissions = false;
        bool additionalPermissions = false;
        platform::TimerId timeoutTimer = 0;
        std::uint64_t pluginCallId = 0;  // the id of the latest hand-over to the plug-in
        std::string madeBy;              // the operation that made it (debug prints)
        VLPageTrail pages;               // the next-page links a list request followed
    };

    struct LoginParams {
        std::optional<Permissions> permissions{};
        Callback callback{};
        bool blockInterface = false;
        bool queuePush = false;
        bool additionalPermissions = false;
    };
    struct PermissionParams {
        std::string userId = "me";
        bool invalidateCache = false;
        bool queuePush = false;
        Callback callback{};
    };
    struct PostParams {
        json requestParams{};
        Callback callback{};
        std::optional<bool> blockInterface{};
        std::optional<std::string> analytics{};
        std::optional<std::string> omniataAnalytics{};
    };
    struct FriendsParams {
        std::string userId = "me";
        bool friendsWithoutApp = false;
        std::vector<std::string> fields{};
        json filters{};  // field names to values, or null
        Callback callback{};
    };
    struct ScoreParams {
        std::string userId = "me";
        std::optional<long long> score{};
        Callback callback{};
    };
    struct PictureParams {
        std::string userId = "me";
        json requestParams = json::object();  // `type`, or `width` and `height` in content units
        bool invalidateCache = false;
        Callback callback{};  // the downloaded picture record, or null
    };

    explicit VLFB(Context& context);
    ~VLFB() override;
    VLFB(const VLFB&) = delete;
    VLFB& operator=(const VLFB&) = delete;

    // The module's load: the client's settings record, the plug-in, the listener.
    void load();

    // --- session and queue ---
    void login();
    void login(LoginParams params);
    void logout(Callback callback = {});
    void getPermissions(PermissionParams params);
    json isLoggedIn() const { return getAccessToken(); }
    json getAccessToken() const;
    bool didLogin() override;
    // Missions carry no social achievement link in this game; the call is
    // accepted and does nothing.
    void completeAchievement(const std::string& url) override;
    void makeRequest(RequestPtr request);
    // The plug-in's events arrive here.
    void fbListener(json event);

    // --- response processors ---
    static bool processResponse(VLFB& client, json& event, const json& params);
    static bool processResponseData(VLFB& client, json& event, const json& params);
    static bool processResponseDataWithFilters(VLFB& client, json& event, const json& filters);
    static bool processPostToWallResponse(VLFB& client, json& event, const json& params);

    // --- posting and dialogs ---
    void postToWall(const PostParams& params);
    void postPhotoToWall(const PostParams& params) { postToWall(params); }
    void postPhotoToUserAlbum(const PostParams& params);
    void showDialog(const PostParams& params);
    void showMessageDialog(const PostParams& params);
    void showInviteFriendsWithoutAppDialog(const PostParams& params);
    // The callback receives the result text, or false when the event is an error.
    void showRequestDialog(json requestParams, Callback callback);
    std::string getStoreName() const;
    std::string getSupportedDevices() const;
    void openVelmoFBPage();

    // --- user data, friends, scores and pictures ---
    void getPlatformInfo();
    void getUserInfo(const std::string& userId, Callback callback);
    void getUserFriends(FriendsParams params);
    void getUserFriendsWithApp(FriendsParams params) { getUserFriends(std::move(params)); }
    void getUserFriendsWithoutApp(FriendsParams params);
    void setEnableScoreSync(bool enabled, Callback callback);
    bool getEnableScoreSync() const;
    void setScore(ScoreParams params);
    void getScore(ScoreParams params);
    void deleteScore(ScoreParams params);
    void getReceivedRequests(const std::string& userId, const std::vector<std::string>& fields, Callback callback);
    void deleteRequest(const json& request, Callback callback);
    void getPicture(PictureParams params);
    // The callback receives the list of {"user", "picture"} in the order of `users`.
    void getUserListPictures(json users, json requestParams, Callback callback);

    // --- inspection ---
    const Request* currentRequest() const { return current_.get(); }
    std::size_t waitingCount() const { return queue_.size(); }
    const json& responseDataBuffer() const { return buffer_; }
    double timeoutMs() const { return timeoutMs_; }
    bool hasPlugin() const { return plugin_ != nullptr; }
    static json failureEvent() { return {{"isError", true}}; }

private:
    struct PictureListRun;

    void chooseSocialPlugin();
    RequestPtr postRequest(int type, const std::string& actionOrPath, const PostParams& params,
                           const std::string& operation);
    void processRequest(const RequestPtr& request);
    void processLogout(const RequestPtr& request);
    void processLogin(const RequestPtr& request);
    void processImplicitLogin(const RequestPtr& waiting);
    void askPermissions(const RequestPtr& request);
    void runGraphOrDialog(const RequestPtr& request);
    void handOver(const RequestPtr& request);
    void startTimeout(const RequestPtr& request, double ms);
    void cancelTimeout(Request& request);
    void onTimeout(std::uint64_t callId);
    void finishCurrentRequest(const json& event);
    void failWaitingRequests();
    void postNotification(const char* phase, const Request& request, const json* event);
    Callback continueAfterLogin(const RequestPtr& waiting);
    void showIndicator(bool visible);
    void hideIndicatorIfShown();
    bool tokenGrants(const Permissions& needed) const;
    json requestRecord(const Request& request) const;
    void afterLoginFirst(const Permissions& needed, Callback failed, std::function<void()> run);
    void later(std::function<void()> task);
    void debugPrint(const std::string& line) const;
    bool debugBuild() const;
    std::string graphURL() const;
    json& clientData();
    static std::string pictureCacheId(const json& requestParams);
    void lookUpPicture(const PictureParams& params, std::function<void(const json& address)> next);
    void downloadPicture(const PictureParams& params, const json& address);
    void nextListPicture(const std::shared_ptr<PictureListRun>& run);
    std::string translate(const std::string& key, const json& options = nullptr) const;

    Context& context_;
    std::shared_ptr<platform::vendors::SocialNetworkPlugin> plugin_;
    json config_ = json::object();
    double timeoutMs_ = kDefaultTimeoutMs;
    double dialogTimeoutMs_ = kDefaultDialogTimeoutMs;
    RequestPtr current_;
    std::deque<RequestPtr> queue_;  // front: inserted; the next runs from the back
    json buffer_ = json::array();
    bool showedIndicator_ = false;
    std::uint64_t nextCallId_ = 1;
    std::map<std::string, std::map<std::string, json>> caches_;  // cache id -> key -> value
    std::set<platform::TimerId> laterTimers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
