// VLStoreModule: the interface every store module offers VLShopTransaction
// (one per kind of store), and the receipt check the modules run before a
// completed transaction reaches the shop. A transaction event is
// {name, transaction {state, productIdentifier, errorType, errorString,
// isError, ...}}; a product-list answer is {products: [store product records]}.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

class StoreModule {
public:
    using TransactionListener = std::function<void(const nlohmann::json& event)>;
    using ProductsListener = std::function<void(const nlohmann::json& answer)>;

    virtual ~StoreModule() = default;
    virtual bool canMakePurchases() = 0;
    // The module calls `listener` with one event per transaction from now on.
    virtual nlohmann::json init(const std::string& storeName, TransactionListener listener) = 0;
    virtual void loadProducts(const std::vector<std::string>& productIds, ProductsListener listener) = 0;
    virtual void purchase(const std::vector<std::string>& productIds) = 0;
    virtual bool offersPurchaseSubscription() const { return false; }
    virtual void purchaseSubscription(const std::vector<std::string>& productIds) { purchase(productIds); }
    virtual void restore() = 0;
    virtual bool offersConsumePurchase() const { return false; }
    virtual void consumePurchase(const std::string& /*productId*/) {}
    virtual void finishTransaction(const nlohmann::json& transaction) = 0;
};

// Checks the store's signature of completed transactions ("purchased",
// "restored") with the store's public key, the "receiptPublicKey" (PEM) of
// the game's VLStoreConfig; the value "desktop-store" names the public key
// the desktop store substitute publishes (its private key stays with the
// substitute's data, made on first use). The game holds no signing key.
// Other states carry no grant and pass. A transaction that fails (forged,
// truncated, signed with another key, an envelope whose transaction id is not
// the one the receipt signs, a receipt that signs no id) is refused and
// reported.
class StoreReceiptCheck {
public:
    static constexpr const char* kConfigName = "VLStoreConfig";

    explicit StoreReceiptCheck(Context& context);
    // True when the transaction may reach the shop.
    bool accepts(const nlohmann::json& transaction) const;
    // The same test on the fields of a receipt: its text, signature and store id.
    bool verifies(const std::string& originalJson, const std::string& signature, const std::string& productId) const;
    // The transaction id a receipt's text signs (its "orderId"); empty when it names none.
    static std::string signedOrderId(const std::string& originalJson);

private:
    Context& context_;
    std::string publicKey_;  // PEM
};

}  // namespace vl
