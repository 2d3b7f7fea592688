// Tests of the Amazon store's module over the native plug-in.
#include <gtest/gtest.h>

#include "platform/vendors/AmazonIapPlugin.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLAmazonIAP.h"

namespace {

using nlohmann::json;

// Checks how the Amazon store's module turns plug-in statuses into transactions, buys through the
// native plug-in and behaves without it. The base constructor has already started a run with the
// default flags, so the constructor here changes them and starts again.
class VLAmazonIAP : public economytest::EconomyFixture {
protected:
    VLAmazonIAP() {
        store = vl::VLStoreFlags{{{"amazon", true}}};
        start();
    }
};

TEST_F(VLAmazonIAP, StatusesBecomePurchasedOrCancelled) {
    // An item the player already owns counts as purchased, like a new purchase.
    for (const char* status : {"SUCCESSFUL", "ALREADY_ENTITLED"})
        EXPECT_EQ(vl::VLAmazonIAP::transactionFor({{"status", status}, {"prodId", "p"}})["state"], "purchased");
    // A status outside the two above ends as cancelled, even an unknown word.
    for (const char* status : {"FAILED", "INVALID_SKU", "anything"})
        EXPECT_EQ(vl::VLAmazonIAP::transactionFor({{"status", status}})["state"], "cancelled");
    EXPECT_EQ(vl::VLAmazonIAP::transactionFor({{"prodId", "p"}})["productIdentifier"], "p");
}

TEST_F(VLAmazonIAP, PurchasesTheLastIdThroughThePlugin) {
    // Without this registration canMakePurchases() would be false, as the last test shows.
    run->plugins.registerInstance(platform::vendors::AmazonIapPlugin::kName,
                                  std::make_shared<platform::vendors::AmazonIapPlugin>(run->platformStore));
    vl::VLAmazonIAP amazon(context());
    ASSERT_TRUE(amazon.canMakePurchases());
    std::vector<json> events;
    amazon.init("amazon", [&](const json& event) { events.push_back(event); });
    amazon.purchase({"br.com.pondvault.coinpack1", "br.com.pondvault.tokenpack1"});
    // The result comes with a later frame, so the clock has to move before the events are read.
    // Two ids were passed but one event arrives, for the last of them.
    runtime().advanceFrames(2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["transaction"]["state"], "purchased");
    EXPECT_EQ(events[0]["transaction"]["productIdentifier"], "br.com.pondvault.tokenpack1");
}

TEST_F(VLAmazonIAP, WithoutThePluginNothingCanBeBought) {
    vl::VLAmazonIAP amazon(context());
    EXPECT_FALSE(amazon.canMakePurchases());
    EXPECT_TRUE(run->printed("Plinth Enterprise: VLNAmazonIAP missing."));
    bool answered = false;
    amazon.loadProducts({"br.com.pondvault.coinpack1"}, [&](const json&) { answered = true; });
    runtime().advanceFrames(2);
    // The request is dropped: the listener gets no call in these frames, not even one with an
    // empty list.
    EXPECT_FALSE(answered);
}

}  // namespace
