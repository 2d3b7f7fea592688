// VLProducts (also published as VLProductManager): the product catalogue.
// The catalogue is the game's VLProductsConfig (product name -> product);
// getProduct hands out the catalogue's own entry, the same object on every
// call. Buying, selling and refunding move the products' credits on the
// ledger (VLCredits), and purchase and selling counts are kept per product
// name in "VLProductsFile.json". A purchase, a sale or a refund changes the
// balances and the count in memory, then saves the ledger and the counts
// together, all or nothing across a crash; the counts are also saved on
// application suspend and exit. A counts file that cannot be read is kept
// aside by table storage and never written over.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/economy/VLProductRecord.h"

namespace vl {

class Context;
class VLCredits;

class VLProducts {
public:
    static constexpr const char* kFileName = "VLProductsFile.json";
    static constexpr const char* kConfigName = "VLProductsConfig";

    explicit VLProducts(Context& context);
    VLProducts(const VLProducts&) = delete;
    VLProducts& operator=(const VLProducts&) = delete;

    // The catalogue's entry, or null; a vl::Error without VLProductsConfig.
    ProductPtr getProduct(const std::string& name);
    ProductPtr getProductForId(const std::string& productId);
    std::vector<std::string> getIAPProductsList() const;
    bool hasNonConsumableIAP() const;
    // Puts the product into the catalogue under its name, replacing an entry.
    void addNewProduct(ProductPtr product);
    void addProductFunctions(Product& product);

    // The purchase: charges the price unless `fromIAP`, grants the purchase
    // and extra credits, counts the purchase and saves the counts. False when
    // the purchase is not on disk yet (reported, kept in memory, tried again).
    bool buyProduct(const Product& product, bool fromIAP = false);
    void sellProduct(const Product& product);
    void refundProduct(const Product& product);
    void purchaseCreditsForProduct(const Product& product);
    void chargeCreditsForProduct(const Product& product);

    double getPurchaseCount(const Product& product) const;
    double getSellingCount(const Product& product) const;
    void resetPurchaseCount(const Product& product);
    bool saveCounts();

    bool hasConfiguration() const { return hasConfig_; }
    const nlohmann::json& counts() const { return counts_; }

private:
    class Operations;

    void requireConfig(const char* operation) const;
    void addCount(const std::string& product, const char* field);
    void move(const std::optional<CreditList>& list, double sign);
    // Saves the ledger and the counts together.
    bool commit();
    VLCredits& credits();

    Context& context_;
    std::map<std::string, ProductPtr> catalogue_;
    bool hasConfig_ = false;
    nlohmann::json counts_ = nlohmann::json::object();
    std::optional<nlohmann::json> savedCounts_;  // what the store holds; none until a table is stored
    bool keepsFileIntact_ = false;
    std::shared_ptr<Operations> operations_;
    platform::ScopedListener systemListener_;
};

using VLProductManager = VLProducts;

}  // namespace vl
