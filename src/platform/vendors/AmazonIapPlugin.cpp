// AmazonIapPlugin: Amazon's purchase answers made from the local store's
// transactions.
#include "platform/vendors/AmazonIapPlugin.h"

#include "platform/vendors/Store.h"

namespace platform::vendors {

// The callback is stored before the store starts, so a transaction reported as early as that
// already finds it. The handler holds a plain `this`: the plug-in must live as long as the store
// may call it.
void AmazonIapPlugin::init(PurchaseAnswerCallback callback) {
    callback_ = std::move(callback);
    store_.init([this](const nlohmann::json& event) { answer(event["transaction"]); });
}

// The handler captures only the callback, not the plug-in, and hands on the bare product list
// without the event around it.
void AmazonIapPlugin::loadItems(const std::vector<std::string>& productIds, ItemsCallback callback) {
    store_.loadProducts(productIds, [callback = std::move(callback)](const nlohmann::json& event) {
        if (callback) callback(event["products"]);
    });
}

void AmazonIapPlugin::purchase(const std::string& productId) { store_.purchase(productId); }

void AmazonIapPlugin::restore() { store_.restore(); }

void AmazonIapPlugin::answer(const nlohmann::json& transaction) {
    const std::string state = transaction.value("state", "");
    if (state == transaction_state::kConsumed) return;  // Amazon has no consumption answer
    // Finishing comes before the callback check, so a transaction is finished even when nobody
    // listens.
    store_.finishTransaction(transaction);
    std::string status = "FAILED";
    if (state == transaction_state::kPurchased || state == transaction_state::kRestored) {
        status = "SUCCESSFUL";
    } else if (store_.productRecord(transaction.value("productIdentifier", "")).is_null()) {
        status = "INVALID_SKU";
    }
    if (!callback_) return;
    // A field the transaction lacks goes out as an empty string, so the receiver finds all seven
    // keys each time.
    callback_({{"requestId", transaction.value("requestId", "")},
               {"userId", transaction.value("userId", "")},
               {"purchaseToken", transaction.value("purchaseToken", "")},
               {"prodId", transaction.value("productIdentifier", "")},
               {"status", status},
               {"originalJson", transaction.value("originalJson", "")},
               {"signature", transaction.value("signature", "")}});
}

}  // namespace platform::vendors
