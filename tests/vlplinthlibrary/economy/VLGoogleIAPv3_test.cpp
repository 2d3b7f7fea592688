// Tests of the Google store's module: one purchase at a time, released by any
// transaction or by the time-out, and forged transactions kept out.
#include <gtest/gtest.h>

#include "platform/Crypto.h"

#include "platform/vendors/Store.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLGoogleIAPv3.h"

namespace {

using nlohmann::json;

class VLGoogleIAPv3 : public economytest::EconomyFixture {
protected:
    // Counts the purchase calls that reached the platform store, as opposed to those the module
    // dropped; each comparison adds 0 or 1.
    int purchases() const {
        int count = 0;
        for (const auto& call : run->platformStore.calls()) count += call.name == "purchase";
        return count;
    }
};

TEST_F(VLGoogleIAPv3, OnePurchaseAtATime) {
    vl::VLGoogleIAPv3 google(context());
    std::vector<json> events;
    google.init("google", [&](const json& event) { events.push_back(event); });
    google.purchase({"br.com.pondvault.coinpack1"});
    google.purchase({"br.com.pondvault.coinpack2"});
    EXPECT_EQ(purchases(), 1) << "the second is dropped while the first waits";
    // The first purchase's answer arrives within this frame, and that transaction frees the module
    // for the next purchase.
    runtime().advanceFrames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["transaction"]["state"], "purchased");
    google.purchase({"br.com.pondvault.coinpack2"});
    EXPECT_EQ(purchases(), 2);
    // A call names exactly one product here; two in one call are refused with an exception rather
    // than cut down to the first.
    EXPECT_THROW(vl::VLGoogleIAPv3(context()).purchase({"a", "b"}), vl::Error);
}

TEST_F(VLGoogleIAPv3, APurchaseTheStoreNeverAnswersStopsBlockingAfterTheTimeOut) {
    // On the desktop the store waits for the player, who never answers here.
    platform::vendors::StoreParams params = economytest::storeParams(store);
    params.mode = platform::NativeMode::Desktop;
    platform::vendors::Store waiting(runtime(), run->files, &run->alerts, params);
    // The store lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // swap comes before the module is built, so the module finds this store whenever it looks it
    // up.
    context().set(std::shared_ptr<platform::vendors::Store>(&waiting, [](platform::vendors::Store*) {}));
    vl::VLGoogleIAPv3 google(context());
    google.init("google", [](const json&) {});
    google.purchase({"br.com.pondvault.coinpack1"});
    ASSERT_TRUE(google.isBusy());
    // Checks both sides of the limit: 1000 ms before it the module is still busy, and 1100 ms more
    // lands 100 ms past it.
    runtime().advance(vl::VLGoogleIAPv3::kBusyTimeoutMs - 1000);
    EXPECT_TRUE(google.isBusy());
    runtime().advance(1100);
    EXPECT_FALSE(google.isBusy()) << "a later purchase can run";
}

TEST_F(VLGoogleIAPv3, ATransactionWithAForgedReceiptNeverReachesTheShop) {
    // The game's configuration names the desktop store's public key; a store
    // with another key: none of its receipts check out.
    writeResource("VLConfig/VLStoreConfig.json", json{{"receiptPublicKey", run->platformStore.publicKey()}}.dump());
    // The key was just written to the configuration, so a new run is started to read it.
    start();
    vl::VLGoogleIAPv3 google(context());
    std::vector<json> events;
    google.init("google", [&](const json& event) { events.push_back(event); });
    // Reports are captured from here on because the rejection is expected and its message is
    // checked at the end.
    run->captureErrorReports();
    platform::vendors::StoreParams params = economytest::storeParams(store);
    // A fresh key pair signs these receipts, so they cannot match the public key named in the
    // configuration.
    params.signingKey = platform::makeSigningKeyPair()->privatePem;
    platform::vendors::Store forger(runtime(), run->files, &run->alerts, params);
    context().set(std::shared_ptr<platform::vendors::Store>(&forger, [](platform::vendors::Store*) {}));
    vl::VLGoogleIAPv3 forged(context());
    forged.init("google", [&](const json& event) { events.push_back(event); });
    forged.purchase({"br.com.pondvault.coinpack1"});
    runtime().advanceFrames(1);
    // Both modules write to this vector, so an empty one shows that the transaction came through
    // neither of them.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(run->reported("whose receipt does not check out was ignored"));
}

}  // namespace
