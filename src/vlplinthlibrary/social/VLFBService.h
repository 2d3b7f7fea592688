// VLFBService: the player's social data (profile, received app requests,
// profile pictures, friends who play) kept in an observable store saved as
// one file ("vlfbservice.json"), fetched through the social client, with
// every change and every log-in outcome announced on the notification center
// under {"kFacebookService", key} ({"kFacebookService", "loggedIn"} for the
// outcomes). A failed fetch never replaces what is stored, except a failed
// profile fetch, which stores false. The module "VLFBServiceSingleton" is one
// service made with an empty configuration and started when loaded.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Timers.h"
#include "vlplinthlibrary/core/VLAsyncData.h"

namespace vl {

class Context;
class VLFB;
class VLNotification;

class VLFBService : public std::enable_shared_from_this<VLFBService> {
public:
    using json = nlohmann::json;
    using Callback = std::function<void(const json&)>;
    static constexpr const char* kDefaultFilename = "vlfbservice.json";
    static constexpr const char* kDefaultPrefix = "kFacebookService";

    // `config`: {"filename", "notificationsPrefix" (a text or a list of texts)}; null counts as empty.
    static std::shared_ptr<VLFBService> create(Context& context, const json& config = nullptr);
    VLFBService(Context& context, const json& config);
    ~VLFBService();
    VLFBService(const VLFBService&) = delete;
    VLFBService& operator=(const VLFBService&) = delete;

    void start();
    void stop();
    void connect();
    void disconnect();
    void broadcastCurrentState();
    void fetchUserInfo(bool disconnectOnFailure = false);
    void fetchInboundRequests(bool filterDuplicatedRequests = false);
    struct PictureFetch {
        std::optional<std::string> userId;
        double width = 40;
        double height = 40;
        bool ignoreSessionCache = false;
    };
    void fetchPicture();
    void fetchPicture(PictureFetch params);
    void fetchUserFriendsList(std::vector<std::string> fields = {});
    void sendRequest(const json& request, Callback callback);
    void deleteRequest(const json& request, Callback callback = {}, bool doNotDeleteLocal = false);
    void deleteAllInboundRequests();

    VLAsyncData& asyncData() { return *data_; }
    bool started() const { return started_; }

private:
    VLFB* client();
    void onLoginFinished(const json& payload);
    void onLogoutBegan();
    void postLoggedIn(bool loggedIn);
    // Stores a fetched value when it is acceptable (see the .cpp) and saves the store.
    void accept(const std::string& key, const json& value, bool emptyListCounts = false);
    void store(const std::string& key, json value);
    json storedList(const std::string& key);
    void removeDuplicates(json& requests);
    void later(std::function<void()> task);

    Context& context_;
    SignalPath prefix_;
    std::shared_ptr<VLAsyncData> data_;
    std::weak_ptr<VLNotification> center_;
    std::set<std::string> picturesThisRun_;
    std::set<platform::TimerId> timers_;
    bool started_ = false;
};

}  // namespace vl
