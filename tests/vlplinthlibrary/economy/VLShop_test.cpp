// Tests of the shop with its store transactions: credits purchases and their
// refusals, store purchases that complete, are cancelled, fail or time out,
// restores, the online product list, and store answers the shop cannot grant.
#include <gtest/gtest.h>

#include "platform/vendors/Store.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/PurchaseKills.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLGrantedTransactions.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/economy/VLShopTransaction.h"
#include "support/Sanitizers.h"

namespace {

using nlohmann::json;

// One notification as a listener met it. The product is read from the shop during the call,
// because announcedProduct() is null again once the purchase is over.
struct Heard {
    std::string signal;
    json payload;
    vl::ProductPtr product;
};

// Loads the shop on demand and records its notifications in the order they are raised. The
// listeners belong to the current run, so a test that calls start() after shop() sets listening_
// to false, and the next shop() registers them with the new run.
class VLShop : public economytest::EconomyFixture {
protected:
    VLShop() = default;
    explicit VLShop(const std::filesystem::path& tempBase) : EconomyFixture(tempBase) {}
    // Listening begins after the module has loaded, so whatever the shop announces while it loads
    // is not in heard.
    vl::VLShop& shop() {
        auto module = require("vlplinthlibrary.VLShop");
        EXPECT_TRUE(module) << (run->errors.empty() ? "" : run->errors.back());
        if (!listening_) listen();
        return *module.as<vl::VLShop>();
    }
    void listen() {
        listening_ = true;
        for (const char* signal : {vl::kNotificationDidBuy, vl::kNotificationDidNotBuy, vl::kNotificationProductNotAvailable,
                                   vl::kNotificationWillBuyIAP, vl::kNotificationDidSell, vl::kNotificationDidRefund}) {
            // The signal is captured by value because the loop variable moves on, while the
            // callback runs long after the loop has ended.
            get<vl::VLNotification>().registerListener(signal, [this, signal](vl::VLNotification&, const json& p) {
                heard.push_back({signal, p, get<vl::VLShop>().announcedProduct()});
            });
        }
    }
    std::vector<std::string> signals() const {
        std::vector<std::string> names;
        for (const auto& h : heard) names.push_back(h.signal);
        return names;
    }
    vl::ProductPtr product(const std::string& name) { return get<vl::VLProducts>().getProduct(name); }
    vl::VLCredits& credits() { return get<vl::VLCredits>(); }
    std::string lastAlertTitle() { return run->alerts.shown().empty() ? "" : run->alerts.shown().back().title; }

    std::vector<Heard> heard;
    bool listening_ = false;
};

TEST_F(VLShop, ACreditsPurchaseChargesGrantsAnnouncesAndLogs) {
    shop();
    // 250 coins for a product that costs 100 leave 150, which tells a correct charge from an
    // emptied balance.
    credits().setCredits("kCreditCoins", 250);
    vl::ProductPtr boost = product("kProductBuff3");
    shop().buy(boost);
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 150);
    EXPECT_EQ(credits().getCredits("kCreditBuff3"), 1);
    ASSERT_EQ(signals(), std::vector<std::string>{"ShopNotificationDidBuy"});
    EXPECT_EQ(heard[0].product, boost) << "listeners recognise the catalogue's own record";
    EXPECT_EQ(heard[0].payload["name"], "kProductBuff3");
    auto logged = run->analytics->named("vl_virtual_purchase");
    ASSERT_EQ(logged.size(), 1u);
    // The event describes the state before the purchase: 250 coins with a delta of -100, and a
    // purchaseCount of 0 although this is the first purchase made.
    EXPECT_EQ(logged[0]->parameters["current_kCreditCoins"], 250.0);
    EXPECT_EQ(logged[0]->parameters["delta_kCreditCoins"], -100.0);
    EXPECT_EQ(logged[0]->parameters["purchaseCount"], 0.0);
    // The announced product is set only around the notification; a leftover one would be attached
    // to a later, unrelated signal.
    EXPECT_EQ(shop().announcedProduct(), nullptr);
}

TEST_F(VLShop, EveryKindOfCreditsProductMovesItsOwnCredits) {
    shop();
    struct Case {
        const char* product;
        const char* currency;
        double price;
        const char* granted;
        double quantity;
    };
    // Each balance is set to exactly the price, so a correct charge ends at 0. The last product
    // costs nothing and still grants its 100 credits, so a price of 0 is a valid purchase.
    for (const Case& c : {Case{"kProductBuff1", "kCreditTokens", 1, "kCreditBuff1", 1},
                          Case{"kProductBuff4", "kCreditCoins", 100, "kCreditBuff4", 1},
                          Case{"kProductUpgradeBubble2", "kCreditCoins", 1500, "kCreditUpgradeBubble2", 1},
                          Case{"kProductCharacterType1", "kCreditCoins", 0, "kCreditCharacterType1", 100}}) {
        credits().setCredits(c.currency, c.price);
        shop().buy(product(c.product));
        EXPECT_EQ(credits().getCredits(c.currency), 0) << c.product;
        EXPECT_EQ(credits().getCredits(c.granted), c.quantity) << c.product;
        EXPECT_EQ(heard.back().product, product(c.product));
    }
}

TEST_F(VLShop, CreditsPurchasesThatAreRefused) {
    shop();
    credits().setCredits("kCreditCoins", 5000);
    shop().buy(product("kProductUpgradeTurbo1"));
    heard.clear();
    shop().buy(product("kProductUpgradeTurbo1"));  // owned already
    EXPECT_EQ(lastAlertTitle(), "VLShop Already Bougth Title");
    credits().setCredits("kCreditTokens", 0);
    shop().buy(product("kProductBuff1"));  // one token short, and not sold by the store
    EXPECT_EQ(run->alerts.shown().back().message, "VLShop No Credits Description");
    // Here the product itself is in the catalogue, but the name passed with it is not; that too
    // ends in a refusal.
    shop().buy(product("kProductBuff1"), false, std::string("kProductNoSuchThing"));
    EXPECT_EQ(signals(), (std::vector<std::string>(3, "ShopNotificationDidNotBuy")));
    // The upgrade took 600 of the 5000 coins. The three refusals after it charged nothing, so 4400
    // remain.
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 4400);
    // A null product is met with an error alert instead of being dereferenced. It comes after the
    // check of the signals, so it plays no part in the three counted there.
    shop().buy(nullptr);
    EXPECT_EQ(lastAlertTitle(), "VLShop Error");
}

TEST_F(VLShop, ShortCreditsOfferTheStoreProduct) {
    shop();
    runtime().advanceFrames(1);  // the online product list
    // Scripted before the purchase, because the alert it answers is raised inside buy() or soon
    // after.
    run->alerts.scriptClick(2);  // "VLShop Offer Confirm"
    shop().buy(product("kProductCharacterType9"));  // 6000 coins, none held
    runtime().advanceFrames(3);
    // front() rather than back(): the offer has to be the first alert, with no refusal shown ahead
    // of it.
    EXPECT_EQ(run->alerts.shown().front().message, "VLShop Offer iAP Description");
    EXPECT_EQ(credits().getCredits("kCreditCharacterType9"), 100);
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 0) << "a store purchase charges no coins";
}

TEST_F(VLShop, AStorePurchaseCompletesIsGrantedConsumedAndLogged) {
    shop();
    // This frame lets the platform store answer the product list request; without the list a store
    // purchase waits instead of starting.
    runtime().advanceFrames(1);
    ASSERT_TRUE(get<vl::VLShopTransaction>().getOnlineProductsList());
    shop().buy(product("kProductCoinsPack2"));
    EXPECT_TRUE(run->indicator->visible());
    // The purchase, its grant and its consumption each depend on the answer before them, so the
    // test runs several frames before looking at the outcome.
    runtime().advanceFrames(3);
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 12000);
    EXPECT_EQ(signals(), (std::vector<std::string>{"ShopNotificationWillBuyIAP", "ShopNotificationDidBuy"}));
    EXPECT_FALSE(run->indicator->visible()) << "off once the store reports the consumption";
    EXPECT_TRUE(run->platformStore.ownedProducts().empty()) << "consumed and finished";
    auto purchase = run->analytics->named("vl_iap_purchase");
    ASSERT_EQ(purchase.size(), 1u);
    EXPECT_EQ(purchase[0]->parameters["vl_purchase_restore"], false);
    EXPECT_EQ(purchase[0]->parameters["vl_currency_code"], "USD");
    // The purchase event carries the id of the request that led to it, so the two can be matched
    // in the analytics.
    EXPECT_EQ(purchase[0]->parameters["vl_iap_id"], *shop().getLastIAPRequestId());
    // Revenue is recorded apart from the named events, with the store's price of 2.99 and not a
    // price in credits.
    ASSERT_EQ(run->analytics->purchases.size(), 1u);
    EXPECT_EQ(run->analytics->purchases[0]["price"], 2.99);
}

TEST_F(VLShop, CancelledAndFailedStorePurchases) {
    shop();
    runtime().advanceFrames(1);
    // The scripted outcome applies to the purchase that follows, so it is set before each buy().
    run->platformStore.scriptPurchase(platform::vendors::PurchaseOutcome::cancel());
    shop().buy(product("kProductTokensPack1"));
    runtime().advanceFrames(2);
    ASSERT_EQ(signals().back(), "ShopNotificationDidNotBuy");
    EXPECT_TRUE(heard.back().payload.is_null()) << "a store cancellation names no product";
    EXPECT_FALSE(run->indicator->visible());

    run->platformStore.scriptPurchase(platform::vendors::PurchaseOutcome::fail(3, "Billing unavailable"));
    // The same product again: the cancellation has closed the first purchase, so a new one can
    // start.
    shop().buy(product("kProductTokensPack1"));
    runtime().advanceFrames(2);
    EXPECT_EQ(lastAlertTitle(), "VLShopTransaction Failed");
    EXPECT_EQ(run->alerts.shown().back().message, "Billing unavailable");
    // Taken once the alert is up but before the cancellation is due, so the single new entry must
    // be the delayed DidNotBuy.
    const size_t before = heard.size();
    runtime().advance(120);  // the cancellation follows 100 ms later
    EXPECT_EQ(heard.size(), before + 1);
    EXPECT_EQ(credits().getCredits("kCreditTokens"), 0);
}

TEST_F(VLShop, AStorePurchaseWithoutAnswerTimesOut) {
    useManualStore();
    shop();
    // The manual store answers only when told to. Without this list the purchase would wait for it
    // and never reach manual->purchases.
    manual->products({{"products", {{{"productIdentifier", "br.com.pondvault.coinpack1"}}}}});
    shop().buy(product("kProductCoinsPack1"));
    ASSERT_EQ(manual->purchases.size(), 1u);
    runtime().advance(vl::VLShop::kPurchaseTimeoutMs + 100);
    EXPECT_EQ(signals().back(), "ShopNotificationDidNotBuy");
    // Unlike a cancellation from the store, which names no product, a timeout is announced with
    // the product that was being bought.
    EXPECT_EQ(heard.back().product, product("kProductCoinsPack1"));
    EXPECT_FALSE(run->indicator->visible());
    // The timeout ends only the waiting, not the store's sale: the player may have paid, so the
    // 3000 coins are still granted.
    manual->deliver("purchased", "br.com.pondvault.coinpack1");  // a late completion is still granted
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 3000);
}

TEST_F(VLShop, AProductListThatNeverComesIsGivenUp) {
    useManualStore();
    shop();
    // Loading the shop is enough to request the online list; the test makes no request of its own.
    ASSERT_EQ(manual->requested.size(), 18u);
    EXPECT_TRUE(get<vl::VLShopTransaction>().isLoadingProducts());
    run->alerts.scriptClick(1);
    shop().buy(product("kProductRemoveAds"));  // waits for the list
    // The extra 100 ms take the clock past the limit, and the frames after it let the purchase
    // that was waiting for the list be given up.
    runtime().advance(vl::VLShop::kLoadingProductsTimeoutMs + 100);
    runtime().advanceFrames(2);
    EXPECT_EQ(lastAlertTitle(), "VLShop Error");
    EXPECT_EQ(signals().back(), "ShopNotificationProductNotAvailable");
    EXPECT_FALSE(get<vl::VLShopTransaction>().isLoadingProducts()) << "a later request can run";
    // Cleared so that the one entry counted below can only come from the new request. If the
    // abandoned one still counted as loading, this request would be dropped, as any request is
    // while another runs.
    manual->requested.clear();
    get<vl::VLShopTransaction>().loadOnlineProducts({"br.com.velmo.pondvault.removeads"});
    EXPECT_EQ(manual->requested.size(), 1u);
}

TEST_F(VLShop, WithBypassOnlineProductsAPurchaseNeedsNoProductList) {
    // The flag is set before start() so that the new run, and the shop loaded in it, work with it
    // from the beginning.
    store.flags["bypassOnlineProducts"] = true;
    start();
    useManualStore();
    shop();
    ASSERT_FALSE(get<vl::VLShopTransaction>().getOnlineProductsList());
    // The store was never given a product list to answer with, yet the purchase goes straight to
    // it. The final true keeps the indicator off.
    shop().buy(product("kProductCoinsPack1"), false, {}, {}, true);
    EXPECT_EQ(manual->purchases, std::vector<std::string>{"br.com.pondvault.coinpack1"});
    EXPECT_TRUE(run->indicator->states.empty()) << "the caller asked not to block the interface";
    auto requests = run->analytics->named("vl_iap_request");
    ASSERT_EQ(requests.size(), 1u);
    // Logged when the purchase is requested: the store has not answered here, but the event
    // already holds the 3000 coins the pack would bring.
    EXPECT_EQ(requests[0]->parameters["delta_kCreditCoins"], 3000.0);
}

TEST_F(VLShop, AStoreIdWithoutProductIsReportedAndLeftUnfinished) {
    useManualStore();
    shop();
    run->captureErrorReports();
    manual->deliver("purchased", "br.com.someone.else");
    EXPECT_TRUE(run->reported("ERROR : VLShop : transactionComplete - product for id br.com.someone.else not found!"));
    // Finishing would tell the store that the purchase is dealt with. Left open, it can be handed
    // out again to a shop that knows the product.
    EXPECT_TRUE(manual->finished.empty());
    EXPECT_TRUE(heard.empty());
    // A known id still goes through afterwards, so the unknown one does not block the transactions
    // behind it.
    manual->deliver("purchased", "br.com.pondvault.unlockpack1");
    EXPECT_EQ(manual->finished, std::vector<std::string>{"br.com.pondvault.unlockpack1"});
}

TEST_F(VLShop, RestoreGrantsWhatWasBoughtAndLogsItAsARestore) {
    shop();
    runtime().advanceFrames(1);
    shop().buy(product("kProductRemoveAds"));
    runtime().advanceFrames(3);
    ASSERT_EQ(credits().getCredits("kCreditNoAds"), 100);
    credits().setCredits("kCreditNoAds", 0);  // as on a fresh device with the same account

    // The new run reads the same files, so the store still knows the purchase while the credit is
    // back at 0. Its analytics start empty, which is why a single vl_iap_purchase is expected
    // below.
    start();
    heard.clear();
    listening_ = false;
    shop().restore();
    EXPECT_TRUE(shop().isRestoreMode());
    shop().restore();  // a second restore within the mode does nothing
    runtime().advanceFrames(3);
    EXPECT_EQ(credits().getCredits("kCreditNoAds"), 100);
    int restores = 0;
    // Each comparison adds 0 or 1, which counts the restore calls that reached the store: one,
    // although restore() was called twice.
    for (const auto& call : run->platformStore.calls()) restores += call.name == "restore";
    EXPECT_EQ(restores, 1);
    auto purchase = run->analytics->named("vl_iap_purchase");
    ASSERT_EQ(purchase.size(), 1u);
    EXPECT_EQ(purchase[0]->parameters["vl_purchase_restore"], true);
    EXPECT_TRUE(run->analytics->purchases.empty()) << "no revenue for a restore";
    // The mode ends by time and not with the store's answer, so it was still on after the product
    // had been granted.
    runtime().advance(vl::VLShop::kRestoreModeMs);
    EXPECT_FALSE(shop().isRestoreMode());
}

TEST_F(VLShop, StoreModuleChoiceFollowsTheFlagsAndTheBuild) {
    struct Case {
        vl::VLStoreFlags flags;
        bool debug;
        bool built;
        std::optional<std::string> path;
    };
    // Apple has no module path because its store is the platform's own service. The dummy store
    // replaces the real one only if the build is a debug build and also contains it; with either
    // condition missing, the google flag decides.
    const Case cases[] = {
        {{{{"google", true}}}, false, false, "VLPluginWrappers.VLGoogleIAPv3"},
        {{{{"amazon", true}}}, false, false, "VLNatives.VLAmazonIAP"},
        {{{{"microsoft", true}}}, false, false, "VLNatives.VLWindowsPhoneIAP"},
        {{{{"apple", true}}}, false, false, std::nullopt},
        {{{{"google", true}, {"dummystore", true}}}, false, true, "VLPluginWrappers.VLGoogleIAPv3"},
        {{{{"google", true}, {"dummystore", true}}}, true, false, "VLPluginWrappers.VLGoogleIAPv3"},
        {{{{"google", true}, {"dummystore", true}}}, true, true, "VLPluginWrappers.VLDummyStore"},
    };
    for (const Case& c : cases) EXPECT_EQ(vl::VLShopTransaction::storeModulePath(c.flags, c.debug, c.built), c.path);
    // Two real stores at once, or none at all, leave no valid choice, and that is an error rather
    // than a silent default.
    EXPECT_THROW(vl::VLShopTransaction::storeModulePath(vl::VLStoreFlags{{{"google", true}, {"apple", true}}}, false, false),
                 vl::Error);
    EXPECT_THROW(vl::VLShopTransaction::storeModulePath(vl::VLStoreFlags{}, false, false), vl::Error);
}

// A store hands a transaction out again until it is finished, and may do so
// even after, in another envelope or as a restore: the id its receipt signs
// is granted once, across starts, and the transaction finished each time.
TEST_F(VLShop, AStoreTransactionDeliveredAgainInAnyEnvelopeIsGrantedOnce) {
    // Written before start(), so the granted ids are on disk when the new run loads them. This
    // entry uses the "transaction:" form that has to stay recognised.
    get<vl::VLTableToDisk>().write(json{{"transaction:GPA.5", true}}, vl::VLGrantedTransactions::kFileName);
    start();
    useManualStore();
    shop();
    const double pack = (*product("kProductCoinsPack1")->purchaseCredits)[0].quantity.value_or(0);
    const double before = credits().getCredits("kCreditCoins");
    // The order id sits inside originalJson, the part a receipt signs, while the envelope is
    // merged over the outer fields. The same order can thus arrive with another
    // transactionIdentifier, or with none, and must still be seen as the same purchase.
    auto deliver = [&](const char* state, const char* orderId, json envelope) {
        json transaction = {{"state", state},
                            {"productIdentifier", "br.com.pondvault.coinpack1"},
                            {"originalJson", json{{"productId", "br.com.pondvault.coinpack1"}, {"orderId", orderId}}.dump()}};
        transaction.update(envelope);
        manual->listener({{"transaction", transaction}});
    };
    deliver("purchased", "GPA.3341-1", {{"transactionIdentifier", "GPA.3341-1"}});
    ASSERT_EQ(credits().getCredits("kCreditCoins"), before + pack);
    struct Case {
        const char* what;
        const char* state;
        json envelope;
    };
    const Case cases[] = {
        {"the same envelope", "purchased", {{"transactionIdentifier", "GPA.3341-1"}}},
        {"another envelope id", "purchased", {{"transactionIdentifier", "GPA.3341-9"}}},
        {"no envelope id", "purchased", json::object()},
        {"as a restore", "restored", {{"transactionIdentifier", "GPA.3341-1"}}},
    };
    for (const Case& c : cases) {
        deliver(c.state, "GPA.3341-1", c.envelope);
        EXPECT_EQ(credits().getCredits("kCreditCoins"), before + pack) << c.what;
    }
    // The first delivery and its four repeats make five. A repeat left unfinished would be handed
    // out by the store again and again.
    EXPECT_EQ(manual->finished.size(), 5u) << "a repeated transaction is still finished with the store";

    // After the restart nothing is remembered in memory, so a refusal now can only come from the
    // ids saved on disk.
    start();
    useManualStore();
    listening_ = false;
    shop();
    manual->finished.clear();
    deliver("purchased", "GPA.3341-1", json::object());
    EXPECT_EQ(credits().getCredits("kCreditCoins"), before + pack) << "remembered across a start";
    deliver("purchased", "GPA.5", json::object());
    EXPECT_EQ(credits().getCredits("kCreditCoins"), before + pack) << "an id saved by an earlier build";
    deliver("purchased", "GPA.7", json::object());
    // A new order id for the same product is a new purchase: the check goes by transaction, so a
    // pack can be bought any number of times.
    EXPECT_EQ(credits().getCredits("kCreditCoins"), before + 2 * pack) << "another transaction";
    // All three deliveries since the restart are finished: the two that were refused a grant as
    // well as the one that got it.
    EXPECT_EQ(manual->finished.size(), 3u);
}

// A pack granted before the store used it up (a start killed in between) is
// consumed when the store hands it out again, at the next start or in a
// restore, and never granted again.
TEST_F(VLShop, AGrantedPackDeliveredAgainIsConsumedNotGrantedAgain) {
    struct Case {
        const char* what;
        bool finished;
        bool restore;
    };
    // An unfinished purchase comes back by itself at the next start. A finished one comes back
    // only when a restore asks for it, so the second case needs restore() to reach the same state.
    for (const Case& c : {Case{"unfinished, delivered again at the next start", false, false},
                          Case{"finished, then restored", true, true}}) {
        SCOPED_TRACE(c.what);
        start();
        listening_ = false;
        shop();
        runtime().advanceFrames(1);
        shop().buy(product("kProductCoinsPack1"));
        runtime().advanceFrames(3);
        // Read after the purchase, so the pack is already in it. Each case takes its own baseline
        // because the coins of the earlier case stay on disk.
        const double coins = credits().getCredits("kCreditCoins");
        const double pack = (*product("kProductCoinsPack1")->purchaseCredits)[0].quantity.value_or(0);
        // The store's record as a kill between the grant and the consumption leaves it.
        json record = json::parse(run->files.read("Store-google.json").contents);
        // back() is the purchase just made; those of an earlier case come before it in the record
        // and stay as they are.
        record["purchases"].back()["consumed"] = false;
        record["purchases"].back()["finished"] = c.finished;
        ASSERT_TRUE(run->files.write("Store-google.json", record.dump()));

        start();
        listening_ = false;
        shop();
        if (c.restore) shop().restore();
        runtime().advanceFrames(3);
        EXPECT_EQ(credits().getCredits("kCreditCoins"), coins) << "granted again";
        EXPECT_TRUE(run->platformStore.ownedProducts().empty()) << "left unconsumed";
        // Lets the restore mode run out first, so that the purchase below is handled as an
        // ordinary one.
        runtime().advance(vl::VLShop::kRestoreModeMs);
        // The store refuses a pack that is still owned, so a second grant shows that the old one
        // was really consumed.
        shop().buy(product("kProductCoinsPack1"));
        runtime().advanceFrames(3);
        EXPECT_EQ(credits().getCredits("kCreditCoins"), coins + pack) << "the pack can be bought again";
    }
}

// A purchase whose grant could not be saved (a full disk) is neither finished
// nor consumed, and is logged once: it is finished once its grant is on disk.
TEST_F(VLShop, AStorePurchaseIsFinishedOnlyOnceItsGrantIsOnDisk) {
    shop();
    runtime().advanceFrames(1);
    const double before = credits().getCredits("kCreditCoins");
    const double pack = (*product("kProductCoinsPack1")->purchaseCredits)[0].quantity.value_or(0);
    // Installed only after the shop has loaded and its list has arrived, so the failures hit the
    // saving of the grant and not the start.
    auto disk = economytest::FailingWrites::installIn(context());
    shop().buy(product("kProductCoinsPack1"));
    runtime().advanceFrames(3);
    EXPECT_EQ(run->platformStore.ownedProducts(), std::vector<std::string>{"br.com.pondvault.coinpack1"})
        << "finished or consumed while the grant is in memory only";
    shop().buy(product("kProductCoinsPack1"));  // still not on disk: the store refuses a pack still owned
    runtime().advanceFrames(3);
    // One pack, not two: the first purchase counts in memory although its save failed, and the
    // second was refused by the store.
    EXPECT_EQ(credits().getCredits("kCreditCoins"), before + pack);

    disk->failing = false;
    // With the disk working again, this call first saves, finishes and consumes the waiting
    // purchase. The store then accepts a new one, which brings the total to two packs.
    shop().buy(product("kProductCoinsPack1"));  // the waiting purchase is settled first
    runtime().advanceFrames(3);
    EXPECT_EQ(credits().getCredits("kCreditCoins"), before + 2 * pack);
    EXPECT_TRUE(run->platformStore.ownedProducts().empty());
    // Three calls to buy() but only two sales. The retry that settled the first purchase must not
    // log it, or its revenue, a second time.
    EXPECT_EQ(run->analytics->named("vl_iap_purchase").size(), 2u) << "one purchase logged twice";
    EXPECT_EQ(run->analytics->purchases.size(), 2u);
    // Drops what was in memory, so the balance read next is what the disk holds.
    start();
    EXPECT_EQ(credits().getCredits("kCreditCoins"), before + 2 * pack);
}

// The store module starts before the shop listens: a purchase it hands over
// then is granted by nothing, so it stays unfinished, and is granted and
// finished once the shop listens.
TEST_F(VLShop, ACompletedPurchaseThatNothingGrantedStaysUnfinishedUntilTheShopListens) {
    useManualStore();
    int verified = 0;
    // Listens from before the module loads, so that a verification raised by the first delivery
    // cannot be missed.
    get<vl::VLNotification>().registerListener(vl::kNotificationTransactionVerified,
                                               [&](vl::VLNotification&, const json&) { ++verified; });
    ASSERT_TRUE(require("vlplinthlibrary.VLShopTransaction"));
    // The test depends on the shop still being absent. Once it is loaded, the delivery would be
    // granted at once and the waiting state never reached.
    ASSERT_EQ(context().find<vl::VLShop>(), nullptr);
    const double before = credits().getCredits("kCreditCoins");
    manual->deliver("purchased", "br.com.pondvault.coinpack1");
    manual->deliver("purchased", "br.com.pondvault.coinpack1");  // the same delivery again: kept once
    EXPECT_TRUE(manual->finished.empty()) << "finished without a grant";
    EXPECT_EQ(credits().getCredits("kCreditCoins"), before);
    // Loading the shop is what releases the kept purchase; the store delivers nothing more here.
    shop();
    EXPECT_EQ(manual->finished, std::vector<std::string>{"br.com.pondvault.coinpack1"});
    const double pack = (*product("kProductCoinsPack1")->purchaseCredits)[0].quantity.value_or(0);
    EXPECT_EQ(credits().getCredits("kCreditCoins"), before + pack);
    EXPECT_EQ(run->analytics->named("vl_iap_purchase").size(), 1u) << "one purchase logged at each delivery";
    // Two deliveries and the later grant are still one purchase, so it is announced as verified
    // only once.
    EXPECT_EQ(verified, 1);
}

// A refund takes back all a purchase gave: it runs only while the player
// still holds the bonus (extra) credits as well as the purchased ones.
TEST_F(VLShop, ARefundRunsOnlyWhileThePurchasedAndTheBonusCreditsAreHeld) {
    shop();
    // Bought with 50 coins, the product gives 100 of one credit as the purchase and 5 tokens on
    // top, so each part can be spent without touching the other.
    auto bonus = vl::Product::fromJson("kProductBonus", json::parse(R"({
        "purchaseCredits": [{"name": "kCreditCharacterType2", "quantity": 100}],
        "extraCredits": [{"name": "kCreditTokens", "quantity": 5}],
        "chargeCredits": [{"name": "kCreditCoins", "quantity": 50}]})"));
    // Functions are attached before the product joins the catalogue, so no one can find it there
    // without them.
    get<vl::VLProducts>().addProductFunctions(*bonus);
    get<vl::VLProducts>().addNewProduct(bonus);
    struct Case {
        const char* what;
        const char* spent;  // the credit spent after the purchase, if any
        double quantity;
        bool refunded;
    };
    const Case cases[] = {
        {"nothing spent", nullptr, 0, true},
        {"one bonus token spent", "kCreditTokens", 1, false},
        {"the purchased frog given up", "kCreditCharacterType2", 100, false},
    };
    for (const Case& c : cases) {
        // Both credits go back to 0, since leftovers from the case before could make up for what
        // this one spends.
        for (const char* credit : {"kCreditCharacterType2", "kCreditTokens"}) credits().setCredits(credit, 0);
        credits().setCredits("kCreditCoins", 50);
        shop().buy(bonus);
        ASSERT_EQ(credits().getCredits("kCreditTokens"), 5) << c.what;
        // Removes just enough to break one condition: a single token leaves 4 of 5, while the
        // purchased credit drops from 100 to 0.
        if (c.spent != nullptr) credits().removeCredits(c.spent, c.quantity);
        // Drops the DidBuy of the purchase above, so that only what the refund announces is
        // compared.
        heard.clear();
        shop().refundWithCredits(bonus);
        // The purchase took the balance from 50 to 0. A refund brings back the whole 50; a refused
        // one leaves 0 and raises no signal.
        EXPECT_EQ(credits().getCredits("kCreditCoins"), c.refunded ? 50 : 0) << c.what;
        EXPECT_EQ(signals(), c.refunded ? std::vector<std::string>{"ShopNotificationDidRefund"} : std::vector<std::string>{})
            << c.what;
    }
}

// A store hands an owned product out again at every restore: it is granted
// again unless it limits its restores or the store is the Windows Phone
// store; a consumable is never granted on restore (it is delivered as a
// purchase until it is granted).
TEST_F(VLShop, ARestoredProductIsGrantedAgainUnlessItsRestoresAreLimited) {
    struct Case {
        const char* what;
        bool consumable;
        bool limitRestore;
        bool windowsPhone;
        int grants;  // after two restores
    };
    const Case cases[] = {
        {"an owned product", false, false, false, 2},
        {"an owned product with limited restores", false, true, false, 1},
        {"an owned product on the Windows Phone store", false, false, true, 1},
        {"a consumable", true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store = c.windowsPhone ? vl::VLStoreFlags{{{"microsoft", true}}} : vl::VLStoreFlags{{{"google", true}}};
        start();
        useManualStore();
        // Puts the manual store behind the Windows Phone module as well, so that the case with the
        // microsoft flag gets its deliveries from the same object as the others.
        context().get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLNatives.VLWindowsPhoneIAP", [this](vl::ModuleLoad&) {
            return vl::Module::of(manual).with<vl::StoreModule>(manual);
        });
        listening_ = false;
        shop();
        json entry = json::parse(R"({"purchaseCredits": [{"name": "kCreditRestorable", "quantity": 1}],
                                     "productId": "br.com.pondvault.restorable"})");
        entry["consumable"] = c.consumable;
        entry["limitRestore"] = c.limitRestore;
        auto item = vl::Product::fromJson("kProductRestorable", entry);
        get<vl::VLProducts>().addProductFunctions(*item);
        get<vl::VLProducts>().addNewProduct(item);
        // Count and credit both start at zero, so grants made under the same product name in an
        // earlier case cannot change the outcome.
        item->resetPurchaseCount();
        credits().setCredits("kCreditRestorable", 0);
        run->console.clear();
        manual->deliver("restored", "br.com.pondvault.restorable");
        // Expected after one delivery: grants of 2 and 1 both give 1 here, and the consumable's 0
        // stays 0. Only the second delivery separates an unlimited product from a limited one.
        EXPECT_EQ(credits().getCredits("kCreditRestorable"), std::min(c.grants, 1)) << "the first delivery";
        manual->deliver("restored", "br.com.pondvault.restorable");
        EXPECT_EQ(credits().getCredits("kCreditRestorable"), c.grants);
        EXPECT_EQ(item->getPurchaseCount(), c.grants);
        // The message belongs to a repeat that was turned down, so it appears only where one of
        // two deliveries was granted. The consumable is refused before that point and prints
        // nothing.
        EXPECT_EQ(run->printed("Purchasing non consumable item more than once"), c.grants == 1);
    }
}

// The kill tests' files live in memory: a killed process leaves the page
// cache behind, so the disk's syncs add nothing to what they show.
class VLShopKills : public VLShop {
protected:
    VLShopKills() : VLShop(testsupport::TempDir::memoryBase()) {}
    void killDuringStorePurchases(bool jsonFiles, unsigned seed, int rounds);
};

// Loads the shop of the run it is given. The fixture's shop() works only on the fixture's own run
// and would also register listeners, which a buyer that gets killed has no use for.
vl::VLShop& shopOf(economytest::EconomyRun& run) {
    return *run.context.get<vl::VLModuleRegistry>().load("vlplinthlibrary.VLShop").module.as<vl::VLShop>();
}

// Store purchases of a coin pack killed at any moment (just before any table
// write of a purchase, or at random): after the next start every pack the
// store sold is granted once and consumed.
void VLShopKills::killDuringStorePurchases(bool jsonFiles, unsigned seed, int kRounds) {
    // Set before start(), so that the fixture's runs use the same kind of storage as the buyer
    // they check.
    fileStorage = jsonFiles;
    const double base = start().context.get<vl::VLCredits>().getCredits("kCreditCoins");
    const double pack = (*product("kProductCoinsPack1")->purchaseCredits)[0].quantity.value_or(0);
    size_t sold = 0;
    int rounds = 0;
    economytest::killDuringPurchasesOf(
        kRounds, seed,
        [&](const std::function<void()>& tick, int killAtWrite) {
            // Created with new and never deleted: a destructor could still write or tidy something
            // up, which a killed process does not get to do.
            auto* buyer = new economytest::EconomyRun(temp, store);  // ended by the kill
            // Follows the construction and comes before the shop loads, so that the shop's own
            // table writes already go through the storage that can end the process.
            economytest::installBuyerStorage(buyer->context, jsonFiles, killAtWrite);
            vl::VLShop& buying = shopOf(*buyer);
            buyer->runtime.advanceFrames(2);
            vl::ProductPtr coins = buyer->context.get<vl::VLProducts>().getProduct("kProductCoinsPack1");
            // Has no exit of its own; the kill is the only way out, at a table write or at some
            // other moment.
            for (;;) {
                buying.buy(coins);
                buyer->runtime.advanceFrames(3);
                tick();
            }
        },
        [&](int round) {
            economytest::EconomyRun& after = start();
            shopOf(after);
            // These frames give the store time to hand out what the kill left open, and the shop
            // time to grant and consume it.
            after.runtime.advanceFrames(3);
            // The store's own record is the measure: a pack listed there was sold, whatever the
            // game managed to save.
            const size_t purchases = json::parse(after.files.read("Store-google.json").contents)["purchases"].size();
            const double coins = after.context.get<vl::VLCredits>().getCredits("kCreditCoins");
            // Checked against the total and not per round. With packs of 3000 coins and 7 recorded
            // sales, the balance must be base + 21,000: less means a lost grant, more a double
            // one.
            EXPECT_EQ(coins, base + pack * static_cast<double>(purchases)) << "round " << round << ": coins lost or doubled";
            EXPECT_TRUE(after.platformStore.ownedProducts().empty()) << "round " << round << ": a pack left unconsumed";
            // The number of sales may stay the same when a kill comes before the store has
            // recorded anything, but it must never go down.
            EXPECT_GE(purchases, sold) << "round " << round << ": a sale undone";
            sold = purchases;
            ++rounds;
        });
    // Counted in the check itself, so a run that stopped early or skipped its checks cannot pass.
    EXPECT_EQ(rounds, kRounds);
    // Guards against an empty success: if each buyer died before buying, all sums above would hold
    // at zero sales. With 250 rounds, at least 125 sales are needed.
    EXPECT_GE(sold, static_cast<size_t>(kRounds / 2)) << "too few purchases reached the store";
}

// 1,000 kills in all, in four tests that run side by side; the sanitizer
// build, whose processes are several times slower, runs a fifth of them.
constexpr int kKillRounds = testsupport::roundsForThisBuild(250);

// false keeps the tables in the database. The seed is fixed in each test and differs between them,
// so that every test draws its own kill moments.
TEST_F(VLShopKills, InTheTablesDatabaseEachPackIsGrantedOnceAndConsumed) { killDuringStorePurchases(false, 49u, kKillRounds); }

TEST_F(VLShopKills, InTheTablesDatabaseAgainFromAnotherSeed) { killDuringStorePurchases(false, 50u, kKillRounds); }

// true stores the tables as JSON files, where the writes that a kill can interrupt are different
// ones, so the same promises are checked again.
TEST_F(VLShopKills, InJsonFilesEachPackIsGrantedOnceAndConsumed) { killDuringStorePurchases(true, 51u, kKillRounds); }

TEST_F(VLShopKills, InJsonFilesAgainFromAnotherSeed) { killDuringStorePurchases(true, 52u, kKillRounds); }

}  // namespace
