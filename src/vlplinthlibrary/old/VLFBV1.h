// VLFBV1: the first version of the social-network client, loaded only by its
// versioned name. It drives the social plug-in one request at a time through
// a queue (log-in, log-out, graph request, dialog), logs the player in on
// demand, gathers list answers over their pages, and posts scores and
// achievements to the graph API directly over HTTP with the application's
// token. Callbacks receive the response buffer: the decoded answer of a plain
// request, the gathered entries of a list request.
//
// An error answer (shown in the alert "FB-Error") is handed to every waiting
// request's callback, which stay queued, and ends the current request with
// the error event; the log-in state stays as it was. After a failed log-in
// the waiting requests run once another request finishes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLPageTrail.h"

namespace platform::vendors {
class SocialNetworkPlugin;
}

namespace vl {

class Context;

class VLFBV1 {
public:
    using json = nlohmann::json;
    using Callback = std::function<void(const json& answer)>;
    using Permissions = std::vector<std::string>;

    enum RequestType { FB_LOGIN = 1, FB_LOGOUT = 2, FB_REQUEST = 3, FB_SHOW_DIALOG = 4 };

    static constexpr const char* kConfigName = "VLFBConfig";
    static constexpr const char* kDidLoginKey = "kVLFBDidLogin";
    static constexpr const char* kDefaultGraphURL = "https://graph.facebook.com/";
    // The graph API's code for an achievement the player already has.
    static constexpr int kAlreadyCompletedCode = 3501;
    static const Permissions defaultPermissions;

    // Adds a page's entries to the buffer; answers false while more pages follow.
    using Processor = bool (*)(VLFBV1& client, const json& answer, const json& params);

    struct Request {
        int type = FB_REQUEST;
        Permissions permission;  // log-in
        std::string path;
        std::optional<std::string> httpMethod;
        json params;  // object or null
        std::string action;
        Callback callback;
        bool cleanbuffer = false;
        Processor processResponse = nullptr;
        json processResponseParams;
        std::uint64_t callId = 0;  // the id of the latest hand-over to the plug-in
        VLPageTrail pages;         // the next-page links a list request followed
    };
    using RequestPtr = std::shared_ptr<Request>;

    explicit VLFBV1(Context& context);
    ~VLFBV1();
    VLFBV1(const VLFBV1&) = delete;
    VLFBV1& operator=(const VLFBV1&) = delete;

    // The configuration, the plug-in and its listener.
    void load();

    void login(Callback callback = {}, std::optional<Permissions> permissions = {});
    void logout(Callback callback = {});
    // Without a callback a successful post shows "Message posted!".
    void postToWall(json info, Callback callback = {}, const std::string& userId = "me");
    void postPhotoToWall(json info, Callback callback = {}, const std::string& userId = "me") {
        postToWall(std::move(info), std::move(callback), userId);
    }
    void postPhotoToUserAlbum(const std::string& description, const std::string& baseDir, const std::string& fileName,
                              Callback callback);
    void showDialog();
    void getPlatformInfo();
    void getUserInfo(Callback callback, const std::string& userId = "me");
    void getUserFriends(Callback callback, const std::string& userId = "me");
    void getUserFriendsWithApp(Callback callback, const std::string& userId = "me");
    void likeObject(const std::string& objectId, Callback callback);
    void setScore(long long score, std::function<void()> callback);
    // The callback receives {"didComplete"}.
    void completeAchievement(const std::string& achievementURL, Callback callback);
    bool didLogin();

    void makeRequest(RequestPtr request);
    // The plug-in's events arrive here.
    void fbListener(json event);

    static bool processResponse(VLFBV1& client, const json& answer, const json& params);
    static bool processResponseData(VLFBV1& client, const json& answer, const json& params);
    static bool processResponseDataWithFilters(VLFBV1& client, const json& answer, const json& filters);

    // --- inspection ---
    const Request* currentRequest() const { return current_.get(); }
    std::size_t waitingCount() const { return queue_.size(); }
    const json& responseDataBuffer() const { return buffer_; }
    bool isLoggedIn() const { return loggedIn_; }
    const std::optional<std::string>& userId() const { return userId_; }

private:
    RequestPtr graphRequest(const std::string& path, std::optional<std::string> method, Callback callback);
    void send(const RequestPtr& request);
    void finishCurrentRequest();
    void takeNextRequest();
    void onError(const json& errorEvent, bool fromSession);
    void onSession(const std::string& phase);
    void withUserId(std::function<void(const std::string& userId)> post);
    void postDirect(const std::string& path, const std::string& query, std::function<void(const json&)> done);
    void showAlert(const std::string& title, const std::string& message, const std::string& button);
    void debugPrint(const std::string& line) const;
    std::string graphURL() const;

    Context& context_;
    std::shared_ptr<platform::vendors::SocialNetworkPlugin> plugin_;
    json config_ = json::object();
    bool loggedIn_ = false;
    std::optional<std::string> userId_;
    RequestPtr current_;
    std::deque<RequestPtr> queue_;  // front: added; the next runs from the back
    json buffer_ = json::array();
    std::uint64_t nextCallId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
