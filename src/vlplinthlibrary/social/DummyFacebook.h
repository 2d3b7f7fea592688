// DummyFacebook: the social network's plug-in on the development simulator
// (module "VLPluginWrappers.DummyFacebook"). No network is used: the
// developer picks one of three fake users in an alert when logging in, the
// profile, friends and app requests come from fixed data, a feed post is an
// alert with a share and a refuse button, and every answer reaches the
// listener 100 to 150 ms after the call. Paths it does not know fail with an
// "unsupported operation" error event.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Timers.h"
#include "platform/vendors/SocialNetwork.h"

namespace vl {

class Context;

class DummyFacebook : public platform::vendors::SocialNetworkPlugin {
public:
    static constexpr const char* kCurrentUserKey = "kDummyVLFBCurrentUser";

    explicit DummyFacebook(Context& context);
    ~DummyFacebook() override;

    std::string name() const override { return "DummyFacebook"; }
    void setFBConnectListener(platform::vendors::SocialListener listener) override { listener_ = std::move(listener); }
    nlohmann::json getCurrentAccessToken() override;
    void login(const std::vector<std::string>& permissions, std::uint64_t requestId) override;
    void logout(std::uint64_t requestId) override;
    void request(const std::string& path, const std::string& httpMethod, const nlohmann::json& params,
                 std::uint64_t requestId) override;
    void showDialog(const std::string& action, const nlohmann::json& params, std::uint64_t requestId) override;
    // The current fake user's record, or null when logged out.
    nlohmann::json rawCurrentUserInfo() const;

    // The three fake users, in order, and the friend without the game.
    static nlohmann::json fakeUsers();
    static nlohmann::json friendWithoutApp();

private:
    void answer(nlohmann::json event, std::uint64_t requestId);
    void logInAs(int userNumber);
    void print(const std::string& line) const;

    Context& context_;
    std::optional<int> currentUser_;  // 1 to 3 while logged in
    platform::vendors::SocialListener listener_;
    std::set<platform::TimerId> timers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
