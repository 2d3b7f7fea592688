// Tests of the social network's bridge with the desktop's native side.
#include "vlplinthlibrary/ads/WPFacebookWrapper.h"

#include "BridgeFixture.h"

namespace {

using nlohmann::json;

// Calls to the wrapper go out as events named after it, and a native side, when one is installed,
// answers them at once. The outcome of a login or logout follows some frames later: it reaches the
// connect listener and changes what getCurrentAccessToken() returns.
class WPFacebookWrapper : public bridgetest::BridgeFixture {};

TEST_F(WPFacebookWrapper, NobodyAnsweringCountsAsLoggedOut) {
    auto social = bridge<vl::WPFacebookWrapper>("WPFacebookWrapper");
    EXPECT_EQ(social->getCurrentAccessToken(), std::nullopt);
    EXPECT_TRUE(social->login({"public_profile"}).is_null());
}

TEST_F(WPFacebookWrapper, LoginCarriesTheAppIdAndTheSessionComesBackThroughTheListener) {
    // Written before the wrapper exists, so the app id is in place whenever the wrapper reads its
    // configuration.
    writeResource("VLConfig/VLFBConfig.json", R"({"appId": "1234567"})");
    auto& side = nativeSide();
    auto social = bridge<vl::WPFacebookWrapper>("WPFacebookWrapper");
    std::vector<json> heard;
    social->setFBConnectListener([&](const json& event) {
        heard.push_back(event);
        return json("handled");
    });
    // True means that the request was taken, not that the user is logged in; the session appears
    // after the frames below.
    EXPECT_EQ(social->login({"public_profile", "email"}), true);
    EXPECT_EQ(side.calls().back().data,
              json({{"name", "WP8-WPFacebookWrapper.login"}, {"appId", "1234567"}, {"permissions", {"public_profile", "email"}}}));
    EXPECT_TRUE(heard.empty()) << "the outcome comes after the call";
    runtime().advanceFrames(2);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]["phase"], "login");
    auto token = social->getCurrentAccessToken();
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->grantedPermissions, json({"public_profile", "email"}));
    EXPECT_EQ(runtime().events().dispatch("WP8-WPFacebookWrapper.listener", {{"type", "dialog"}}), "handled")
        << "the listener's result is the native side's answer";
    social->logout();
    // Logging out needs frames as well before the token is gone.
    runtime().advanceFrames(2);
    EXPECT_EQ(social->getCurrentAccessToken(), std::nullopt);
}

TEST_F(WPFacebookWrapper, RequestsAndDialogsSendTheirFields) {
    auto& side = nativeSide();
    auto social = bridge<vl::WPFacebookWrapper>("WPFacebookWrapper");
    social->request("me/friends", "GET", {{"fields", "id"}});
    social->showDialog("feed", {{"name", "Pond Vault"}});
    EXPECT_EQ(side.calls()[0].data, json({{"name", "WP8-WPFacebookWrapper.request"}, {"path", "me/friends"},
                                          {"httpMethod", "GET"}, {"params", {{"fields", "id"}}}}));
    // The dialog's own fields stay nested under params, so its name, "Pond Vault", does not
    // overwrite the event's name.
    EXPECT_EQ(side.calls()[1].data, json({{"name", "WP8-WPFacebookWrapper.showDialog"}, {"action", "feed"},
                                          {"params", {{"name", "Pond Vault"}}}}));
}

}  // namespace
