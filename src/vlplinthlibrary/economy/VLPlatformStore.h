// VLPlatformStore: the platform's own in-app purchase service as a store
// module (the iOS store's module, and the base of the Google store's). Only
// transactions whose receipts check out reach the listener given to init.
#pragma once

#include "vlplinthlibrary/economy/VLStoreModule.h"

namespace platform::vendors {
class Store;
}

namespace vl {

class VLPlatformStore : public StoreModule {
public:
    // The platform store lent to the context; a vl::Error without one.
    explicit VLPlatformStore(Context& context);

    bool canMakePurchases() override;
    nlohmann::json init(const std::string& storeName, TransactionListener listener) override;
    void loadProducts(const std::vector<std::string>& productIds, ProductsListener listener) override;
    void purchase(const std::vector<std::string>& productIds) override;
    bool offersPurchaseSubscription() const override { return true; }
    void purchaseSubscription(const std::vector<std::string>& productIds) override;
    void restore() override;
    bool offersConsumePurchase() const override { return true; }
    void consumePurchase(const std::string& productId) override;
    void finishTransaction(const nlohmann::json& transaction) override;

protected:
    // Every transaction event of the store, before its receipt check.
    virtual void onTransaction(const nlohmann::json& event);
    platform::vendors::Store& store() { return store_; }
    Context& context_;

private:
    platform::vendors::Store& store_;
    StoreReceiptCheck receipts_;
    TransactionListener listener_;
};

}  // namespace vl
