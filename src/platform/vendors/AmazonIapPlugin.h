// AmazonIapPlugin: the desktop stand-in of the maker's native Amazon store
// plug-in "VLNAmazonIAP", over a Store of kind amazon. Its calls are init
// (the purchase-answer callback), loadItems (ids, callback), purchase (one
// id) and restore. Each purchase or restore answers through the callback with
// one record {requestId, userId, purchaseToken, prodId, status, and the
// store's signed receipt: originalJson, signature}; status is
// "SUCCESSFUL", "INVALID_SKU" or "FAILED". Amazon fulfils by itself, so every
// transaction is finished here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Plugins.h"

namespace platform::vendors {

class Store;

class AmazonIapPlugin : public Plugin {
public:
    static constexpr const char* kName = "VLNAmazonIAP";
    using PurchaseAnswerCallback = std::function<void(const nlohmann::json& answer)>;
    using ItemsCallback = std::function<void(const nlohmann::json& items)>;

    explicit AmazonIapPlugin(Store& store) : store_(store) {}
    std::string name() const override { return kName; }

    void init(PurchaseAnswerCallback callback);
    // The callback receives the items (store product records) as one list.
    void loadItems(const std::vector<std::string>& productIds, ItemsCallback callback);
    void purchase(const std::string& productId);
    void restore();

private:
    void answer(const nlohmann::json& transaction);

    Store& store_;
    PurchaseAnswerCallback callback_;
};

}  // namespace platform::vendors
