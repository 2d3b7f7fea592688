// VLAmazonIAP: the Amazon store's module over the maker's native plug-in
// "VLNAmazonIAP", taken only when the platform has it registered. Each
// purchase or restore answer {requestId, userId, purchaseToken, prodId,
// status} becomes one transaction: "purchased" for the statuses
// "SUCCESSFUL" and "ALREADY_ENTITLED", "cancelled" for any other; a
// "purchased" one reaches the shop only when its receipt checks out.
#pragma once

#include <memory>

#include "vlplinthlibrary/economy/VLStoreModule.h"

namespace platform::vendors {
class AmazonIapPlugin;
}

namespace vl {

class VLAmazonIAP : public StoreModule {
public:
    explicit VLAmazonIAP(Context& context);

    bool canMakePurchases() override { return plugin_ != nullptr; }
    nlohmann::json init(const std::string& storeName, TransactionListener listener) override;
    void loadProducts(const std::vector<std::string>& productIds, ProductsListener listener) override;
    // Purchases the last id of the list.
    void purchase(const std::vector<std::string>& productIds) override;
    void restore() override;
    void finishTransaction(const nlohmann::json&) override {}

    // The transaction an answer of the plug-in becomes.
    static nlohmann::json transactionFor(const nlohmann::json& answer);

private:
    void onAnswer(const nlohmann::json& answer);

    std::shared_ptr<platform::vendors::AmazonIapPlugin> plugin_;
    StoreReceiptCheck receipts_;
    TransactionListener listener_;
    ProductsListener productsListener_;
};

}  // namespace vl
