/*
 * Tests the native substitutes wired together: one NativeServices object supplies the alerts,
 * store, UI and plugins over a shared runtime and sandbox. Plugins are reached as the game reaches
 * them, by name through a registry that registerPlugins() has to fill first. Purchases, share
 * sheets and unopened web pages all end up as dialogs in the same alerts object, so its shown()
 * list is where the tests look for what the player would see.
 */
#include "platform/native/NativeServices.h"

#include <gtest/gtest.h>

#include "platform/Plugins.h"
#include "platform/native/Alerts.h"
#include "platform/vendors/AmazonIapPlugin.h"
#include "platform/native/NativeTestSupport.h"
#include "platform/native/NativeUi.h"
#include "platform/vendors/SocialNetwork.h"
#include "platform/vendors/Store.h"

using platform::NativeMode;
using platform::NativeServices;
using platform::TargetStore;

TEST(NativeServices, AHeadlessRunBuysThroughItsOwnAlertsAndHasNoPopups) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    NativeServices native(runtime, sandbox.files, {NativeMode::Headless, TargetStore::Amazon, "en_US", 1});
    platform::PluginRegistry registry;
    native.registerPlugins(registry);
    auto amazon = registry.load<platform::vendors::AmazonIapPlugin>("VLNAmazonIAP");
    ASSERT_TRUE(amazon);
    // The registry must hand out the services' own plugin. A second instance would not share the
    // listener set through native.amazonPlugin() below.
    EXPECT_EQ(amazon, native.amazonPlugin());
    EXPECT_FALSE(native.ui().canShowPopup("rateApp"));
    std::vector<nlohmann::json> answers;
    // init() sets the listener that later hears the purchase. The single answer expected below
    // means that init() itself reports nothing here.
    native.amazonPlugin()->init([&](const nlohmann::json& answer) { answers.push_back(answer); });
    native.amazonPlugin()->purchase("br.com.velmo.pondvault.removeads");
    // The purchase goes through a dialog before it is answered, and both steps need frames to
    // pass.
    runtime.advanceFrames(3);
    ASSERT_EQ(native.alerts().shown().size(), 1u);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["status"], "SUCCESSFUL");
    EXPECT_EQ(native.store().ownedProducts().size(), 1u);
}

TEST(NativeServices, OtherStoresHaveNoAmazonPlugin) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    NativeServices native(runtime, sandbox.files, {NativeMode::Scripted, TargetStore::Google, "en_US", 1});
    platform::PluginRegistry registry;
    native.registerPlugins(registry);
    EXPECT_FALSE(registry.has("VLNAmazonIAP"));
    // name() is compared as a C string; a plain equality check would compare pointers.
    EXPECT_STREQ(native.store().name(), "google");
}

// Without a browser the address still gets an answer the player sees: the
// same panel as the share sheets names the page; other links stay silent.
TEST(NativeServices, AWebAddressNoBrowserTakesIsNamedInAPanel) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    NativeServices native(runtime, sandbox.files, {NativeMode::Headless, TargetStore::Google, "en_US", 1});
    bool browserStarts = false;
    // The variable is captured by reference, so changing it later switches the opener from failing
    // to working without installing a new one.
    native.ui().setUrlOpener([&](const std::string&) { return browserStarts; });
    EXPECT_FALSE(native.ui().openURL("fb://page/velmogames")) << "an app link that opens nothing";
    EXPECT_TRUE(native.alerts().shown().empty());
    EXPECT_FALSE(native.ui().openURL("https://www.example.test/page"));
    ASSERT_EQ(native.alerts().shown().size(), 1u);
    EXPECT_EQ(native.alerts().shown()[0].title, "Web page");
    // Only the presence of the address is checked, which leaves the wording around it free to
    // change.
    EXPECT_NE(native.alerts().shown()[0].message.find("https://www.example.test/page"), std::string::npos);
    browserStarts = true;
    EXPECT_TRUE(native.ui().openURL("https://www.example.test/page"));
    EXPECT_EQ(native.alerts().shown().size(), 1u) << "an opened page needs no panel";
}

TEST(NativeServices, TheDesktopShareSheetIsAPanelNamingWhatWouldBeShared) {
    using json = nlohmann::json;
    using platform::vendors::SocialNetwork;
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    platform::NativeServices native(runtime, sandbox.files, {NativeMode::Headless, platform::TargetStore::Google, "en_US", 1});
    platform::PluginRegistry registry;
    native.registerPlugins(registry);
    // Compares addresses: the registry's pointer has to refer to the very object that
    // socialNetwork() returns.
    EXPECT_EQ(registry.load<platform::vendors::SocialNetworkPlugin>(SocialNetwork::kName).get(), &native.socialNetwork());
    // The services make "social" available even in a headless run, while other popups such as
    // "mail" stay unavailable.
    ASSERT_TRUE(native.ui().canShowPopup("social"));
    EXPECT_FALSE(native.ui().canShowPopup("mail"));
    std::vector<json> closed;
    native.ui().showPopup("social",
                          {{"message", "I scored 10 #frog"}, {"url", "https://example.org"},
                           {"image", json::array({{{"filename", "shot.png"}, {"baseDir", "temp"}}})}},
                          [&](const json& event) { closed.push_back(event); });
    ASSERT_EQ(native.alerts().shown().size(), 1u);
    // Message, address and image each get a line of their own. The image is named by its filename
    // alone, without baseDir.
    EXPECT_EQ(native.alerts().shown()[0].message,
              "This would be shared:\nI scored 10 #frog\nhttps://example.org\nimage shot.png");
    runtime.advanceFrames(3);  // headless: the panel closes by itself
    // Nothing was really shared, so the popup's listener hears "cancelled", and exactly once.
    EXPECT_EQ(closed, std::vector<json>{json({{"name", "popup"}, {"type", "social"}, {"action", "cancelled"}})});
}
