// Tests of the store transactions: the online product list, price
// information, the store's failures and every transaction finished once.
#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLShopTransaction.h"

namespace {

using nlohmann::json;

// Tests that answer the store by hand go through transactions() before they send anything, so the
// manual store is in place and both counters are listening. Answers then come in through
// answerProducts or straight through manual->listener.
class VLShopTransaction : public economytest::EconomyFixture {
protected:
    // The manual store is set before the module is required, so the module cannot load with
    // another store in its place.
    vl::VLShopTransaction& transactions() {
        useManualStore();
        auto module = require("vlplinthlibrary.VLShopTransaction");
        // Registered once per fixture: a second pair of listeners would count each notification
        // twice.
        if (!counting_) {
            counting_ = true;
            get<vl::VLNotification>().registerListener(vl::kNotificationTransactionCancelled,
                                                       [this](vl::VLNotification&, const json&) { ++cancellations; });
            get<vl::VLNotification>().registerListener(vl::kNotificationLoadedOnlineProducts,
                                                       [this](vl::VLNotification&, const json&) { ++lists; });
        }
        return *module.as<vl::VLShopTransaction>();
    }
    void answerProducts(json products) { manual->products({{"products", std::move(products)}}); }
    int cancellations = 0;
    int lists = 0;
    bool counting_ = false;
};

TEST_F(VLShopTransaction, OneProductListRequestAtATimeAndAnswersReplaceTheList) {
    transactions().loadOnlineProducts({"a", "b"});
    // Asked while the first request is still unanswered, so it does not reach the store.
    transactions().loadOnlineProducts({"c"});
    EXPECT_EQ(manual->requested, (std::vector<std::string>{"a", "b"}));
    // Two entries, but the second has no productIdentifier and is left out, so the list holds one
    // product.
    answerProducts({{{"productIdentifier", "a"}, {"localizedPrice", "$1"}}, {{"title", "no id"}}});
    EXPECT_EQ(lists, 1);
    ASSERT_EQ(transactions().getOnlineProductsList()->size(), 1u);
    transactions().loadOnlineProducts({"b"});
    answerProducts(json::array());  // no products: the list stays
    EXPECT_TRUE(transactions().getOnlineProductsList()->count("a"));
    transactions().loadOnlineProducts({"b"});
    answerProducts({{{"productIdentifier", "b"}}});
    EXPECT_FALSE(transactions().getOnlineProductsList()->count("a")) << "replaced whole";
    // One for the first answer and one for b; the empty answer between them raised no
    // notification.
    EXPECT_EQ(lists, 2);
}

TEST_F(VLShopTransaction, GooglePricesComeFromMicros) {
    transactions().loadOnlineProducts({"a"});
    // The amount arrives as text in millionths of the currency unit: "2990000" / 1,000,000 = 2.99.
    answerProducts({{{"productIdentifier", "a"}, {"priceAmountMicros", "2990000"}, {"priceCurrencyCode", "EUR"}}});
    auto info = transactions().getPriceInfo("a");
    ASSERT_TRUE(info);
    EXPECT_DOUBLE_EQ(*info->price, 2.99);
    EXPECT_EQ(info->currencyCode, "EUR");
    EXPECT_FALSE(transactions().getPriceInfo("unknown"));
}

TEST_F(VLShopTransaction, FailuresAreShownAndEndAsCancellations) {
    struct Case {
        const char* state;
        int errorType;
        bool isError;
        const char* alert;  // empty: none
        int cancellations;
    };
    // The loop talks to manual and the counters directly, so both must be ready before its first
    // case.
    transactions();
    for (const Case& c : {Case{"failed", 3, true, "VLShopTransaction Failed", 1},
                          Case{"failed", vl::VLShopTransaction::kGoogleAlreadyOwned, true,
                               "VLShopTransaction AlreadyOwned Title", 1},
                          Case{"failed", vl::VLShopTransaction::kGoogleUserCancelled, true, "", 1},
                          Case{"cancelled", 0, false, "", 1}, Case{"consumed", 8, true, "", 1},
                          Case{"consumed", 0, false, "", 0}}) {
        // Alerts, cancellations and finished transactions add up over the cases, so each case is
        // measured against the totals from just before it.
        const size_t alerts = run->alerts.shown().size();
        const int before = cancellations;
        const size_t finished = manual->finished.size();
        manual->listener({{"transaction", {{"state", c.state}, {"productIdentifier", "a"}, {"errorType", c.errorType},
                                           {"errorString", "store text"}, {"isError", c.isError}}}});
        // The cancellation of a failure comes 100 ms after its alert; counting at once would miss
        // it.
        runtime().advance(150);
        EXPECT_EQ(cancellations - before, c.cancellations) << c.state << " " << c.errorType;
        EXPECT_EQ(manual->finished.size(), finished + 1) << "every transaction is finished once";
        if (*c.alert) {
            ASSERT_EQ(run->alerts.shown().size(), alerts + 1) << c.errorType;
            EXPECT_EQ(run->alerts.shown().back().title, c.alert);
        } else {
            EXPECT_EQ(run->alerts.shown().size(), alerts) << c.state << " " << c.errorType;
        }
    }
}

TEST_F(VLShopTransaction, TheIosStoreIsThePlatformsOwnServiceWithItsPriceLocale) {
    store = vl::VLStoreFlags{{{"apple", true}}};
    start();
    // Required directly, because transactions() would put the manual store in place of the
    // platform's service.
    auto& apple = *require("vlplinthlibrary.VLShopTransaction").as<vl::VLShopTransaction>();
    apple.loadOnlineProducts({"br.com.velmo.pondvault.removeads"});
    runtime().advanceFrames(1);
    auto info = apple.getPriceInfo("br.com.velmo.pondvault.removeads");
    ASSERT_TRUE(info);
    EXPECT_DOUBLE_EQ(*info->price, 1.99);
    EXPECT_EQ(info->currencyCode, "USD");
}

TEST_F(VLShopTransaction, AStoreThatCannotPurchaseIsRefusedAndInitialisedAgain) {
    transactions();
    // Only the permission changes; the inherited purchases and restores still record what gets
    // through to the store.
    struct Closed : economytest::ManualStore {
        bool canMakePurchases() override { return false; }
    };
    auto closed = std::make_shared<Closed>();
    manual = closed;
    // The registry keeps a loaded module, so the old store has to be forgotten before the closed
    // one can be loaded under the same name.
    get<vl::VLModuleRegistry>().forget("vlplinthlibrary.VLPluginWrappers.VLGoogleIAPv3");
    useManualStore();
    // The transactions module is already loaded and still tied to the first store; init() makes it
    // take up the closed one.
    transactions().init();
    transactions().purchaseProductById("br.com.pondvault.coinpack1");
    EXPECT_EQ(cancellations, 1);
    EXPECT_EQ(run->alerts.shown().back().message, "VLShopTransaction Unavailable Purchase Description");
    // The refusal happens before the store is called, not as an answer from it.
    EXPECT_TRUE(closed->purchases.empty());
    transactions().restorePurchases();
    EXPECT_EQ(run->alerts.shown().back().message, "VLShopTransaction Unavailable Restore Description");
    EXPECT_EQ(closed->restores, 0);
}

}  // namespace
