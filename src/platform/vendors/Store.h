// Store: the in-app purchase service of the build's store (apple, google,
// amazon, microsoft), simulated locally. Products and their localised prices
// come from the catalogue "Store/catalogue.json" of the resource directory;
// purchases are kept in the documents directory, so restore works across
// restarts. Every answer (product lists, transactions) arrives on a later
// frame, never inside the call. On the desktop each purchase is confirmed by
// the player in an alert; in Scripted mode the test decides the outcome.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Device.h"
#include "platform/native/NativeMode.h"
#include "platform/native/RecordFile.h"

namespace platform {
class Alerts;
class Files;
class Runtime;
struct ReadResult;
}  // namespace platform

namespace platform::vendors {

namespace transaction_state {
inline constexpr const char* kPurchased = "purchased";
inline constexpr const char* kRestored = "restored";
inline constexpr const char* kFailed = "failed";
inline constexpr const char* kCancelled = "cancelled";
inline constexpr const char* kConsumed = "consumed";
}  // namespace transaction_state

// Google billing response codes that callers test for.
namespace google_billing {
inline constexpr int kItemUnavailable = 4;
inline constexpr int kItemAlreadyOwned = 7;
inline constexpr int kItemNotOwned = 8;
inline constexpr int kUserCancelled = -1005;
}  // namespace google_billing

// {"name": "storeTransaction", "transaction": {"state", "productIdentifier",
// "transactionIdentifier", "date", "isError", "errorType", "errorString", and
// the fields of the store kind}}
using StoreTransactionListener = std::function<void(const nlohmann::json& event)>;
// {"name": "productList", "products": [store product records], "invalidProducts": [ids]}
using StoreProductsListener = std::function<void(const nlohmann::json& event)>;

const char* storeName(TargetStore kind);  // "apple", "google", "amazon", "microsoft"

struct StoreParams {
    TargetStore kind = TargetStore::Google;
    NativeMode mode = NativeMode::Desktop;
    std::string locale = "en_US";  // chooses the catalogue's price for the country
    std::string catalogueFile = "Store/catalogue.json";  // in the resource directory
    // Purchase record in the documents directory; default "Store-<kind>.json".
    std::string recordFile;
    // The private key (PEM) the store signs its receipts with; empty: the
    // store's own, kept with its data in the documents directory as
    // "Store-signing-key.pem" once it first signs a receipt. The game never reads
    // it: it checks receipts with the public key alone.
    std::string signingKey;
};

// A store's receipt: `originalJson` {"productId", "orderId"} and its
// `signature`, the Base64 Ed25519 signature under the store's private key.
// Every transaction carries both; the library checks them with the store's
// public key before granting. Empty for a key that does not decode.
std::string signReceipt(const std::string& privateKeyPem, const std::string& originalJson);

// What a scripted purchase does.
struct PurchaseOutcome {
    enum class Kind { Buy, Cancel, Fail };
    Kind kind = Kind::Buy;
    int errorType = 0;
    std::string errorString;

    static PurchaseOutcome buy() { return {}; }
    static PurchaseOutcome cancel() { return {Kind::Cancel, 0, {}}; }
    static PurchaseOutcome fail(int errorType, std::string errorString) {
        return {Kind::Fail, errorType, std::move(errorString)};
    }
};

class Store {
public:
    // `alerts` asks the player on the desktop; it may be null in Scripted mode.
    Store(Runtime& runtime, const Files& files, Alerts* alerts, StoreParams params = {});
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

    const char* name() const { return storeName(params_.kind); }
    // The public key (PEM) of the store's receipts, as a real store publishes
    // it to the developer; empty when the store has no signing key.
    const std::string& publicKey() const { return publicKey_; }
    // The store can purchase and restore: its catalogue and record are usable.
    bool canMakePurchases() const;
    // Keeps the listener of every later transaction; purchases never finished
    // in an earlier run are delivered again as "purchased" (at the first init).
    void init(StoreTransactionListener listener);
    void loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener);
    void purchase(const std::string& productId);
    // Subscriptions are sold and kept like non-consumables here.
    void purchaseSubscription(const std::string& productId);
    // Reports every purchase the player still owns as "restored".
    void restore();
    // Uses up a purchased consumable so that it can be bought again; answers
    // a "consumed" transaction (with isError when nothing was owned).
    void consume(const std::string& productId);
    // The caller has granted the transaction.
    void finishTransaction(const nlohmann::json& transaction);

    // Products the player owns now (non-consumables, consumables not consumed).
    std::vector<std::string> ownedProducts() const;
    // Every store id of the catalogue, in catalogue order.
    std::vector<std::string> catalogueIds() const { return catalogueOrder_; }
    bool isConsumable(const std::string& productId) const;
    // The catalogue's record of a product in this store's form, or null.
    nlohmann::json productRecord(const std::string& productId) const;
    // Problems met with the catalogue or the purchase record, in words.
    std::vector<std::string> problems() const;

    // --- Scripted mode ---
    void scriptPurchase(PurchaseOutcome outcome) { script_.push_back(std::move(outcome)); }
    void scriptCanMakePurchases(bool can) { scriptedCanPurchase_ = can; }
    const std::vector<NativeCall>& calls() const { return calls_; }

private:
    struct Purchase {
        std::string productId;
        std::string transactionId;
        std::string date;
        bool consumable = false;
        bool consumed = false;
        bool finished = false;
    };

    void loadCatalogue();
    void loadRecord();
    void loadSigningKey();
    void keepKeyAside(const ReadResult& read);
    void saveSigningKeyBeforeItSigns();
    bool saveRecord();
    const nlohmann::json* catalogueEntry(const std::string& productId) const;
    bool owns(const std::string& productId) const;
    Purchase* findPurchase(const std::string& transactionId);
    void askToBuy(const std::string& productId);
    void settle(const std::string& productId, const PurchaseOutcome& outcome);
    void completePurchase(const std::string& productId);
    nlohmann::json transaction(const char* state, const std::string& productId, const std::string& transactionId);
    nlohmann::json failure(const char* state, const std::string& productId, int errorType, std::string errorString);
    void deliver(nlohmann::json transaction);
    void post(std::function<void()> task);
    std::string localizedPrice(double amount, const std::string& currency) const;
    std::string now() const;

    Runtime& runtime_;
    const Files& files_;
    Alerts* alerts_;
    StoreParams params_;
    RecordFile record_;
    nlohmann::json catalogue_;  // store id -> catalogue entry
    std::vector<std::string> catalogueOrder_;
    std::string catalogueProblem_;
    std::string signingKey_;  // private (PEM)
    bool signingKeyUnsaved_ = false;
    std::string publicKey_;   // PEM
    std::vector<Purchase> purchases_;
    std::uint64_t nextTransaction_ = 1;
    StoreTransactionListener listener_;
    bool redelivered_ = false;
    std::deque<PurchaseOutcome> script_;
    std::optional<bool> scriptedCanPurchase_;
    CallLog calls_;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform::vendors
