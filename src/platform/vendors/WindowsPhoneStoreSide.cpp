// WindowsPhoneStoreSide: the store's native side answering the bridge's
// runtime events.
#include "platform/vendors/WindowsPhoneStoreSide.h"

#include "platform/Runtime.h"
#include "platform/vendors/Store.h"

namespace platform::vendors {

// Every handler captures this, so the object must stay at one address while they are registered.
// The runtime and store are held by reference and must outlive it.
WindowsPhoneStoreSide::WindowsPhoneStoreSide(Runtime& runtime, Store& store) : runtime_(runtime), store_(store) {
    listen("WP8IAP-callInitStore", [this](const Event& event) {
        store_.init([this](const nlohmann::json& answer) { transaction(answer["transaction"]); });
        // Set once init has returned, whatever the store reports: the outcome itself travels
        // separately, through transaction().
        event.answer = true;
    });
    // The bridge does not send the ids: every product of the catalogue answers.
    listen("WP8IAP-callLoadOnlineProducts", [this](const Event&) {
        store_.loadProducts(store_.catalogueIds(), [this](const nlohmann::json& answer) {
            runtime_.events().dispatch("WP8IAP-loadedProductsEvent", {{"products", answer["products"]}});
        });
    });
    listen("WP8IAP-callPurchaseProduct", [this](const Event& event) {
        // The payload is checked first because a const lookup of a missing key is undefined and
        // converting a non-string throws. A malformed request is dropped without an event.
        if (event.data.is_object() && event.data.contains("productId") && event.data["productId"].is_string())
            store_.purchase(event.data["productId"]);
    });
    listen("WP8IAP-callRestorePurchases", [this](const Event&) { store_.restore(); });
    listen("WP8IAP-callFinishTransaction", [this](const Event& event) {
        if (event.data.is_object() && event.data.contains("productId") && event.data["productId"].is_string())
            finish(event.data["productId"]);
    });
}

void WindowsPhoneStoreSide::listen(const char* name, std::function<void(const Event&)> handler) {
    listeners_.emplace_back(runtime_.events(), runtime_.events().addListener(name, std::move(handler)));
}

// Absent fields take defaults: {"state": "x"} goes out with an empty productIdentifier and isError
// false. A value that is not an object makes value() throw.
void WindowsPhoneStoreSide::transaction(const nlohmann::json& transaction) {
    const std::string state = transaction.value("state", "");
    const std::string productId = transaction.value("productIdentifier", "");
    // Recorded before the dispatch, so a listener that asks to finish during the event already
    // finds it. The whole transaction is kept, under one entry per product: a later one replaces
    // the earlier.
    if (state == transaction_state::kPurchased || state == transaction_state::kRestored)
        unfinished_[productId] = transaction;
    runtime_.events().dispatch("WP8IAP-transactionEvent", {{"transaction",
                                                            {{"state", state},
                                                             {"productIdentifier", productId},
                                                             {"errorString", transaction.value("errorString", "")},
                                                             {"isError", transaction.value("isError", false)},
                                                             {"originalJson", transaction.value("originalJson", "")},
                                                             {"signature", transaction.value("signature", "")}}}});
}

void WindowsPhoneStoreSide::finish(const std::string& productId) {
    auto found = unfinished_.find(productId);
    // Unknown or already finished products end here, so repeating a finish request does nothing.
    if (found == unfinished_.end()) return;
    // Taken out of the map before the store is called, so a transaction the store reports
    // meanwhile can add a new entry without this call erasing it.
    const nlohmann::json transaction = std::move(found->second);
    unfinished_.erase(found);
    const bool consumable = store_.isConsumable(productId);
    if (consumable) store_.consume(productId);  // before finishing, which would use it up silently
    store_.finishTransaction(transaction);
}

}  // namespace platform::vendors
