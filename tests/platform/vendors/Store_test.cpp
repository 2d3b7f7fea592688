/*
 * Checks the local store for four store kinds, from product lists and purchases to signed
 * receipts, and the two plug-in layers over it. A purchase is answered on a later frame through
 * the listener given to init, and stays open until the game finishes it. Purchases and the signing
 * key are kept in the sandbox's files, so a second Store on the same sandbox stands for a restart.
 * In scripted mode outcomes are queued ahead or succeed by default; in desktop mode an alert asks
 * the player.
 */
#include "platform/vendors/Store.h"
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/native/Alerts.h"
#include "platform/native/NativeTestSupport.h"
#include "platform/vendors/AmazonIapPlugin.h"
#include "platform/vendors/WindowsPhoneStoreSide.h"

using platform::NativeMode;
using platform::vendors::PurchaseOutcome;
using platform::vendors::Store;
using platform::vendors::StoreParams;
using platform::TargetStore;

namespace {

const std::string kRemoveAds = "br.com.velmo.pondvault.removeads";
const std::string kCoins1 = "br.com.pondvault.coinpack1";

// The transactions one store delivered, and a finish for each as a shop would.
struct Transactions {
    // Holds just the inner transaction records, in order of delivery.
    std::vector<nlohmann::json> list;
    // With a store the callback finishes each transaction at once, as a shop does after handing
    // over the goods; without one the purchase stays open. The callback points at this object and
    // at the store, so both must live as long as events can arrive.
    platform::vendors::StoreTransactionListener listener(Store* store = nullptr) {
        return [this, store](const nlohmann::json& event) {
            EXPECT_EQ(event["name"], "storeTransaction");
            list.push_back(event["transaction"]);
            if (store) store->finishTransaction(event["transaction"]);
        };
    }
    std::vector<std::string> states() const {
        std::vector<std::string> states;
        for (const auto& t : list) states.push_back(t["state"]);
        return states;
    }
};

// Fills in the three settings the tests vary and leaves the others at their defaults, such as the
// catalogue file.
StoreParams paramsFor(TargetStore kind, NativeMode mode, std::string locale = "en_US") {
    StoreParams params;
    params.kind = kind;
    params.mode = mode;
    params.locale = std::move(locale);
    return params;
}

}  // namespace

TEST(Store, APurchaseConfirmedInAnAlertIsRestoredAfterARestart) {
    // Each kind gets its own runtime and sandbox, so nothing bought in one round can be restored
    // in the next.
    for (TargetStore kind : {TargetStore::Apple, TargetStore::Google, TargetStore::Amazon, TargetStore::Microsoft}) {
        SCOPED_TRACE(platform::vendors::storeName(kind));
        platform::Runtime runtime;
        nativetest::Sandbox sandbox;
        platform::Alerts alerts(runtime, {NativeMode::Scripted});
        {
            // The store is in desktop mode so that it raises an alert, and the scripted alerts
            // press its button.
            Store store(runtime, sandbox.files, &alerts, paramsFor(kind, NativeMode::Desktop));
            ASSERT_TRUE(store.canMakePurchases()) << ::testing::PrintToString(store.problems());
            Transactions seen;
            store.init(seen.listener(&store));
            alerts.scriptClick(1);  // "Buy"
            store.purchase(kRemoveAds);
            EXPECT_TRUE(seen.list.empty()) << "answers never arrive inside the call";
            runtime.advanceFrames(3);
            ASSERT_EQ(alerts.shown().size(), 1u);
            EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"Buy", "Cancel"}));
            // The locale defaults to en_US, so the price in the question is in dollars.
            EXPECT_NE(alerts.shown()[0].message.find("$1.99"), std::string::npos) << alerts.shown()[0].message;
            ASSERT_EQ(seen.states(), (std::vector<std::string>{"purchased"}));
            EXPECT_EQ(seen.list[0]["productIdentifier"], kRemoveAds);
            EXPECT_EQ(seen.list[0]["isError"], false);
        }
        // A fresh run on the same documents directory.
        Store store(runtime, sandbox.files, &alerts, paramsFor(kind, NativeMode::Desktop));
        Transactions seen;
        store.init(seen.listener(&store));
        // This frame would deliver any purchase still open; the listener of the first run finished
        // it, so none comes.
        runtime.advanceFrames(1);
        EXPECT_TRUE(seen.list.empty()) << "a finished purchase is not delivered again";
        // A finished product that is owned comes back only on request, with the state "restored"
        // in place of "purchased".
        store.restore();
        runtime.advanceFrames(1);
        ASSERT_EQ(seen.states(), (std::vector<std::string>{"restored"}));
        EXPECT_EQ(seen.list[0]["productIdentifier"], kRemoveAds);
        EXPECT_EQ(store.ownedProducts(), (std::vector<std::string>{kRemoveAds}));
    }
}

TEST(Store, FailedAndCancelledPurchasesAreDeliveredAndNotRecorded) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted));
    Transactions seen;
    store.init(seen.listener(&store));
    // Outcomes are queued and used one per purchase, in order: the first call fails with 6, the
    // second is cancelled.
    store.scriptPurchase(PurchaseOutcome::fail(6, "Billing unavailable"));
    store.scriptPurchase(PurchaseOutcome::cancel());
    store.purchase(kRemoveAds);
    store.purchase(kRemoveAds);
    // No outcome is scripted for this one; it fails because the catalogue has no such product.
    store.purchase("br.com.pondvault.nosuchpack");
    runtime.advanceFrames(1);
    ASSERT_EQ(seen.states(), (std::vector<std::string>{"failed", "cancelled", "failed"}));
    EXPECT_EQ(seen.list[0]["isError"], true);
    EXPECT_EQ(seen.list[0]["errorType"], 6);
    EXPECT_EQ(seen.list[0]["errorString"], "Billing unavailable");
    // A cancelled purchase still carries the billing code for it, so a game may test either the
    // state or the code.
    EXPECT_EQ(seen.list[1]["errorType"], platform::vendors::google_billing::kUserCancelled);
    EXPECT_EQ(seen.list[2]["errorType"], platform::vendors::google_billing::kItemUnavailable);

    store.restore();
    runtime.advanceFrames(1);
    EXPECT_EQ(seen.list.size(), 3u) << "nothing was bought";
    EXPECT_TRUE(store.ownedProducts().empty());
}

TEST(Store, TheCancelButtonOfTheDesktopAlertCancels) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    // These alerts wait for a press, so the test has to answer the question itself.
    platform::Alerts alerts(runtime, {NativeMode::Desktop});
    Store store(runtime, sandbox.files, &alerts, paramsFor(TargetStore::Apple, NativeMode::Desktop));
    Transactions seen;
    store.init(seen.listener(&store));
    store.purchase(kCoins1);
    // The alert is up before any frame has passed, and the assertion stops the test before the
    // pointer is used.
    ASSERT_NE(alerts.front(), nullptr);
    // Button 2 is "Cancel"; the press goes to the alert by its id.
    alerts.press(alerts.front()->id, 2);
    runtime.advanceFrames(1);
    EXPECT_EQ(seen.states(), (std::vector<std::string>{"cancelled"}));
}

TEST(Store, ProductsCarryThePricesOfTheStoreKindAndCountry) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    // Both stores share one sandbox without mixing, as each kind keeps a record file of its own.
    Store google(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted, "pt_BR"));
    Store apple(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Apple, NativeMode::Scripted, "en_US"));
    nlohmann::json googleAnswer, appleAnswer;
    google.loadProducts({kCoins1, "unknown.id"}, [&](const nlohmann::json& event) { googleAnswer = event; });
    apple.loadProducts({kCoins1}, [&](const nlohmann::json& event) { appleAnswer = event; });
    // The product list, too, is answered on a later frame and not inside the call.
    EXPECT_TRUE(googleAnswer.is_null());
    runtime.advanceFrames(1);

    ASSERT_EQ(googleAnswer["products"].size(), 1u);
    const auto& brazil = googleAnswer["products"][0];
    EXPECT_EQ(brazil["productIdentifier"], kCoins1);
    EXPECT_EQ(brazil["priceCurrencyCode"], "BRL");
    // Micros are millionths of the currency unit: 3.49 x 1,000,000 = 3,490,000.
    EXPECT_EQ(brazil["priceAmountMicros"], 3490000);
    // The text follows the pt_BR locale, with a comma for the decimals, while the number of micros
    // does not depend on it.
    EXPECT_EQ(brazil["localizedPrice"], "R$ 3,49");
    // An unknown id does not spoil the request: the known product is listed and the other is named
    // apart.
    EXPECT_EQ(googleAnswer["invalidProducts"], nlohmann::json::array({"unknown.id"}));

    const auto& us = appleAnswer["products"][0];
    // The Apple record gives the price as a plain number with a locale string, so code written for
    // the Google fields finds none of the micros here.
    EXPECT_EQ(us["price"], 0.99);
    EXPECT_EQ(us["priceLocale"], "en_US@currency=USD");
    EXPECT_EQ(us["localizedPrice"], "$0.99");
    EXPECT_FALSE(us.contains("priceAmountMicros"));
}

TEST(Store, TheCatalogueHoldsTheGamesEighteenStoreProducts) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted));
    // Two single products, four coin and four token packs and eight skins (4 to 11): 2 + 8 + 8 =
    // 18.
    std::vector<std::string> ids = {kRemoveAds, "br.com.pondvault.unlockpack1"};
    for (int i = 1; i <= 4; ++i) {
        ids.push_back("br.com.pondvault.coinpack" + std::to_string(i));
        ids.push_back("br.com.pondvault.tokenpack" + std::to_string(i));
    }
    for (int i = 4; i <= 11; ++i) ids.push_back("br.com.velmo.pondvault.skin" + std::to_string(i));
    ASSERT_EQ(ids.size(), 18u);
    for (const auto& id : ids) EXPECT_FALSE(store.productRecord(id).is_null()) << id;
}

TEST(Store, AGoogleConsumableMustBeConsumedBeforeItIsBoughtAgain) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted));
    Transactions seen;
    store.init(seen.listener(&store));
    // This is answered as well, with the state "consumed" and an error flag, so the state alone
    // does not tell success.
    store.consume(kCoins1);  // nothing owned yet
    store.purchase(kCoins1);
    runtime.advanceFrames(1);
    // The coins were finished by the listener but not consumed, and for Google a product that is
    // still owned cannot be bought again.
    store.purchase(kCoins1);
    runtime.advanceFrames(1);
    store.consume(kCoins1);
    runtime.advanceFrames(1);
    store.purchase(kCoins1);
    runtime.advanceFrames(1);
    // The order is: empty consume, first purchase, refused repeat, real consume, second purchase.
    ASSERT_EQ(seen.states(), (std::vector<std::string>{"consumed", "purchased", "failed", "consumed", "purchased"}));
    EXPECT_EQ(seen.list[0]["isError"], true) << "consuming what is not owned is an error";
    EXPECT_EQ(seen.list[2]["errorType"], platform::vendors::google_billing::kItemAlreadyOwned);
    EXPECT_EQ(seen.list[3]["isError"], false);
    // Buying the same product again makes a new transaction; a repeated identifier would make the
    // two impossible to tell apart.
    EXPECT_NE(seen.list[1]["transactionIdentifier"], seen.list[4]["transactionIdentifier"]);
}

TEST(Store, APurchaseNeverFinishedIsDeliveredAgainAtTheNextStart) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    std::string transactionId;
    {
        Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Apple, NativeMode::Scripted));
        Transactions seen;
        store.init(seen.listener());  // the game quits before it finishes the transaction
        store.purchase("br.com.velmo.pondvault.skin5");
        runtime.advanceFrames(1);
        ASSERT_EQ(seen.states(), (std::vector<std::string>{"purchased"}));
        transactionId = seen.list[0]["transactionIdentifier"];
    }
    Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Apple, NativeMode::Scripted));
    Transactions seen;
    store.init(seen.listener());
    // The open purchase is due for delivery after the first init already, and the second must not
    // queue it twice.
    store.init(seen.listener());  // initialised again before the game finished it
    runtime.advanceFrames(1);
    ASSERT_EQ(seen.states(), (std::vector<std::string>{"purchased"}));
    // The same identifier shows that this is the old purchase delivered again and not a new one.
    EXPECT_EQ(seen.list[0]["transactionIdentifier"], transactionId);
}

TEST(Store, ACorruptPurchaseRecordIsReportedAndKeptAside) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    const std::string garbage = "{\"purchases\": [ truncated";
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the store opens the file.
    std::ofstream(sandbox.files.pathFor("Store-google.json")) << garbage;
    Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted));
    // The damage is found while the store is built, before init or any purchase.
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_NE(store.problems()[0].find("corrupt"), std::string::npos) << store.problems()[0];
    const auto aside = sandbox.files.read("Store-google.json.recovered-1");
    ASSERT_TRUE(aside.ok());
    EXPECT_EQ(aside.contents, garbage);

    Transactions seen;
    store.init(seen.listener(&store));
    // The store goes on working with an empty record, and writing the new one must leave the copy
    // set aside untouched.
    store.purchase(kRemoveAds);
    runtime.advanceFrames(1);
    EXPECT_EQ(seen.states(), (std::vector<std::string>{"purchased"}));
    EXPECT_EQ(sandbox.files.read("Store-google.json.recovered-1").contents, garbage) << "never overwritten";
}

TEST(Store, AMalformedFieldCountsAsACorruptRecord) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    // This is valid JSON, but the product identifier is a number where text is needed; the whole
    // record is then set aside and not just the one entry.
    std::ofstream(sandbox.files.pathFor("Store-apple.json")) << R"({"purchases": [{"productIdentifier": 7}]})";
    Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Apple, NativeMode::Scripted));
    EXPECT_EQ(store.problems().size(), 1u);
    EXPECT_TRUE(sandbox.files.exists("Store-apple.json.recovered-1"));
    EXPECT_TRUE(store.ownedProducts().empty());
}

TEST(Store, AMissingCatalogueIsReportedAndPurchasesAreRefused) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    StoreParams params = paramsFor(TargetStore::Amazon, NativeMode::Desktop);
    params.catalogueFile = "Store/none.json";
    Store store(runtime, sandbox.files, nullptr, params);
    // Without a catalogue there is nothing to sell, and the game can learn this before it offers a
    // shop.
    EXPECT_FALSE(store.canMakePurchases());
    ASSERT_EQ(store.problems().size(), 1u);
    Transactions seen;
    store.init(seen.listener());
    // The refused purchase is still answered with "failed", so a game waiting for its transaction
    // gets an end to it.
    store.purchase(kRemoveAds);
    runtime.advanceFrames(1);
    EXPECT_EQ(seen.states(), (std::vector<std::string>{"failed"}));
}

TEST(Store, TheAmazonPluginAnswersWithStatusRecords) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Amazon, NativeMode::Scripted));
    platform::vendors::AmazonIapPlugin plugin(store);
    EXPECT_EQ(plugin.name(), "VLNAmazonIAP");
    std::vector<nlohmann::json> answers;
    nlohmann::json items;
    plugin.init([&](const nlohmann::json& answer) { answers.push_back(answer); });
    plugin.loadItems({kRemoveAds}, [&](const nlohmann::json& list) { items = list; });
    // One cancel is queued for three purchases: the first takes it, the second succeeds by default
    // and the third has an unknown id.
    store.scriptPurchase(PurchaseOutcome::cancel());
    plugin.purchase(kRemoveAds);
    plugin.purchase(kRemoveAds);
    plugin.purchase("no.such.sku");
    runtime.advanceFrames(1);
    // Restoring comes after a frame of its own, so the purchase is complete by then and its answer
    // is the fourth.
    plugin.restore();
    runtime.advanceFrames(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["productIdentifier"], kRemoveAds);
    ASSERT_EQ(answers.size(), 4u);
    // This plug-in has no status of its own for a cancel; it arrives as "FAILED".
    EXPECT_EQ(answers[0]["status"], "FAILED");
    EXPECT_EQ(answers[1]["status"], "SUCCESSFUL");
    EXPECT_EQ(answers[1]["prodId"], kRemoveAds);
    EXPECT_FALSE(answers[1]["purchaseToken"].get<std::string>().empty());
    EXPECT_EQ(answers[2]["status"], "INVALID_SKU");
    EXPECT_EQ(answers[3]["status"], "SUCCESSFUL") << "a restored purchase";
}

TEST(Store, TheWindowsPhoneNativeSideAnswersTheBridgesEvents) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Microsoft, NativeMode::Scripted));
    // From here on the test speaks to the store only through named runtime events, as the bridge
    // does, and logs the two kinds of answer.
    platform::vendors::WindowsPhoneStoreSide side(runtime, store);
    nativetest::EventLog transactions(runtime, "WP8IAP-transactionEvent");
    nativetest::EventLog products(runtime, "WP8IAP-loadedProductsEvent");
    auto& events = runtime.events();
    // The dispatch itself returns true here, while products and transactions follow as events on a
    // later frame.
    EXPECT_EQ(events.dispatch("WP8IAP-callInitStore"), true);
    events.dispatch("WP8IAP-callLoadOnlineProducts");
    events.dispatch("WP8IAP-callPurchaseProduct", {{"productId", kCoins1}});
    runtime.advanceFrames(1);
    ASSERT_EQ(products.events.size(), 1u);
    EXPECT_EQ(products.events[0]["products"].size(), 18u) << "the bridge sends no ids: the whole catalogue";
    ASSERT_EQ(transactions.events.size(), 1u);
    nlohmann::json delivered = transactions.events[0]["transaction"];
    const std::string receipt = delivered.value("originalJson", "");
    // The signature covers the exact receipt text, so originalJson has to be checked as delivered
    // and not parsed and written again.
    EXPECT_TRUE(platform::verifyWithPublicKey(store.publicKey(), receipt, delivered.value("signature", "")))
        << "signed with the store's own private key";
    // The receipt and its signature are verified above and are removed so that the remaining
    // fields can be compared exactly.
    delivered.erase("originalJson");
    delivered.erase("signature");
    EXPECT_EQ(delivered,
              (nlohmann::json{{"state", "purchased"}, {"productIdentifier", kCoins1}, {"errorString", ""}, {"isError", false}}));

    // The bridge finishes by product id and not with the transaction record.
    events.dispatch("WP8IAP-callFinishTransaction", {{"productId", kCoins1}});
    runtime.advanceFrames(1);
    ASSERT_EQ(transactions.events.size(), 2u);
    EXPECT_EQ(transactions.events[1]["transaction"]["state"], "consumed") << "a finished consumable is used up";
    events.dispatch("WP8IAP-callRestorePurchases");
    runtime.advanceFrames(1);
    // The coins were consumed, so nothing is owned and restoring sends no event.
    EXPECT_EQ(transactions.events.size(), 2u) << "nothing left to restore";
    EXPECT_TRUE(store.ownedProducts().empty());
}

// Each signing key that no longer decodes is kept under a name of its own.
TEST(Store, EachDamagedSigningKeyIsKeptAsideUnderANameOfItsOwn) {
    nativetest::Sandbox sandbox;
    platform::Runtime runtime;
    for (const char* damaged : {"first damaged key", "second damaged key"}) {
        // The damaged text replaces whatever key the round before left in the file.
        ASSERT_TRUE(sandbox.files.write("Store-signing-key.pem", damaged));
        Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted));
        // Asking for the public key must yield a usable one although the file could not be read,
        // so a new pair takes its place.
        EXPECT_NE(store.publicKey().find("BEGIN PUBLIC KEY"), std::string::npos);
    }
    // The first damaged key keeps its name when the second arrives, which gets a number; each copy
    // still holds its own text.
    EXPECT_EQ(sandbox.files.read("Store-signing-key.pem.unreadable").contents, "first damaged key");
    EXPECT_EQ(sandbox.files.read("Store-signing-key.pem.unreadable-2").contents, "second damaged key");
}

// The store's own files are never read through a link: a key or a record
// placed outside the data folder and linked in is kept aside (the link
// itself) and never used, and what it points at stays as it was.
TEST(Store, ItsKeyAndRecordAreNeverReadThroughALink) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    testsupport::TempDir outside;
    const auto foreignKey = platform::makeSigningKeyPair();
    ASSERT_TRUE(foreignKey);
    // The record is well formed and says that the advert removal is owned, so following the link
    // would show up as an owned product.
    const nlohmann::json foreignRecord = {
        {"store", "google"},
        {"nextTransaction", 2},
        {"purchases", {{{"productIdentifier", kRemoveAds}, {"transactionIdentifier", "GPA.1"}, {"finished", true}}}}};
    const std::vector<std::pair<std::string, std::string>> linked = {
        {"Store-signing-key.pem", foreignKey->privatePem}, {"Store-google.json", foreignRecord.dump()}};
    for (const auto& [name, contents] : linked) {
        // The real files lie outside the sandbox, and only links with the store's own file names
        // are put inside it.
        ASSERT_TRUE(platform::writeFileAtomically(outside.path() / name, contents));
        std::filesystem::create_symlink(outside.path() / name, sandbox.dir.path() / name);
    }
    {
        Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted));
        EXPECT_NE(store.publicKey(), foreignKey->publicPem);
        EXPECT_TRUE(store.ownedProducts().empty());
        Transactions seen;
        store.init(seen.listener(&store));
        // A purchase makes the store sign a receipt and save its record, so both files are written
        // while the links are dealt with.
        store.purchase(kCoins1);
        runtime.advanceFrames(1);
    }
    for (const auto& [name, contents] : linked) {
        EXPECT_EQ(platform::readWholeFile(outside.path() / name).contents, contents) << name;
        // The names now belong to ordinary files of the store; writing through the links would
        // have changed the files outside.
        EXPECT_FALSE(std::filesystem::is_symlink(sandbox.dir.path() / name)) << name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.dir.path() / "Store-signing-key.pem.unreadable"));
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.dir.path() / "Store-google.json.recovered-1"));
}

// The store signs with a private key of its own, kept with its data (never
// in the game's assets) before the first receipt it signs, and publishes only
// the public key; a later start signs with the same key. A start that signs
// nothing keeps no key.
TEST(Store, ReceiptsAreSignedWithAPrivateKeyKeptWithTheStoresData) {
    nativetest::Sandbox sandbox;
    platform::Runtime runtime;
    std::string publicKey;
    {
        Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted));
        // The store object exists but has neither signed a receipt nor been asked for its key.
        EXPECT_FALSE(sandbox.files.exists("Store-signing-key.pem")) << "nothing signed yet";
    }
    {
        Store store(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted));
        // The key is read before the purchase, so the check below also proves that the receipt was
        // signed with the key published first.
        publicKey = store.publicKey();
        Transactions seen;
        store.init(seen.listener(&store));
        store.purchase(kCoins1);
        runtime.advanceFrames(1);
        ASSERT_EQ(seen.states(), (std::vector<std::string>{"purchased"}));
        EXPECT_TRUE(platform::verifyWithPublicKey(publicKey, seen.list[0]["originalJson"].get<std::string>(),
                                                  seen.list[0]["signature"].get<std::string>()));
    }
    ASSERT_NE(publicKey.find("BEGIN PUBLIC KEY"), std::string::npos);
    // The file is read after the store is gone, to see what a later start will find.
    const auto stored = sandbox.files.read("Store-signing-key.pem");
    ASSERT_TRUE(stored.ok());
    EXPECT_NE(stored.contents.find("PRIVATE KEY"), std::string::npos);
    Store again(runtime, sandbox.files, nullptr, paramsFor(TargetStore::Google, NativeMode::Scripted));
    EXPECT_EQ(again.publicKey(), publicKey) << "the same key at the next start";
    const std::string receipt = R"({"productId":"a","orderId":"b"})";
    // Signing with the stored file directly ties it to the published key: the file holds the
    // private half of that pair.
    const std::string signature = platform::vendors::signReceipt(stored.contents, receipt);
    EXPECT_TRUE(platform::verifyWithPublicKey(publicKey, receipt, signature));
    // Only the order id differs, b against c, and the signature no longer fits: it vouches for the
    // whole text of the receipt.
    EXPECT_FALSE(platform::verifyWithPublicKey(publicKey, R"({"productId":"a","orderId":"c"})", signature));
}
