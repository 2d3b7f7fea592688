// VLWindowsPhoneIAP: the Windows Phone store's module, a bridge to the
// native side through runtime events: it dispatches "WP8IAP-callInitStore",
// "WP8IAP-callLoadOnlineProducts", "WP8IAP-callPurchaseProduct" {productId},
// "WP8IAP-callRestorePurchases" and "WP8IAP-callFinishTransaction"
// {productId}, and listens to "WP8IAP-transactionEvent" (to the transaction
// listener, once its receipt checks out: anyone can dispatch an event) and
// "WP8IAP-loadedProductsEvent" (to the latest product-list listener).
#pragma once

#include <vector>

#include "platform/Events.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/economy/VLStoreModule.h"

namespace vl {

class VLWindowsPhoneIAP : public StoreModule {
public:
    explicit VLWindowsPhoneIAP(Context& context);

    bool canMakePurchases() override { return true; }
    // Answers what the native side answers to "WP8IAP-callInitStore".
    nlohmann::json init(const std::string& storeName, TransactionListener listener) override;
    void loadProducts(const std::vector<std::string>& productIds, ProductsListener listener) override;
    // One purchase event per id, each on its own 0 ms timer.
    void purchase(const std::vector<std::string>& productIds) override;
    void restore() override;
    // The native side ends a consumable's purchase by itself.
    bool offersConsumePurchase() const override { return true; }
    void consumePurchase(const std::string&) override {}
    void finishTransaction(const nlohmann::json& transaction) override;

private:
    Context& context_;
    StoreReceiptCheck receipts_;
    TransactionListener listener_;
    ProductsListener productsListener_;
    std::vector<platform::ScopedListener> listeners_;
    VLTimerControls timers_;
};

}  // namespace vl
