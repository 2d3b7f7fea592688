// VLProductRecord: the product record shared by the catalogue, the product
// database, the shop, upgradables and offers. A product says which credits a
// purchase grants (`purchaseCredits`), adds (`extraCredits`) and charges
// (`chargeCredits`), its store id (`productId`) and its flags. Products are
// handed out as shared pointers and recognised by identity. The query
// operations are attached by the catalogue that hands the product out
// (`operations`); calling one on a product without them is an error.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

struct CreditAmount {
    std::string name;  // empty: an entry without a name (passed over)
    std::optional<double> quantity;
    bool operator==(const CreditAmount&) const = default;
};
using CreditList = std::vector<CreditAmount>;

struct Product;

// The query operations of a product, answered by the catalogue that attached them.
class ProductOperations {
public:
    virtual ~ProductOperations() = default;
    virtual bool alreadyBoughtProduct(const Product& product) const = 0;
    virtual bool canBuyProductWithCredits(const Product& product) const;
    virtual bool hasEnoughChargedCredits(const Product& product) const;
    virtual bool hasPurchasedCredits(const Product& product) const;
    virtual bool hasExtraCredits(const Product& product) const;
    virtual double getPurchaseCount(const Product& product) const = 0;
    virtual void resetPurchaseCount(const Product& product) = 0;
    // The balance of a credit in the ledger the catalogue works on.
    virtual double balance(const std::string& credit) const = 0;
};

struct Product {
    std::string name;
    std::optional<CreditList> purchaseCredits;
    std::optional<CreditList> extraCredits;
    std::optional<CreditList> chargeCredits;
    std::optional<std::string> productId;
    bool consumable = false;
    bool subscription = false;
    bool limitRestore = false;
    bool disableAnalytics = false;
    // Fields of a configuration entry that the library does not read.
    nlohmann::json extra = nlohmann::json::object();
    std::shared_ptr<ProductOperations> operations;

    // A configuration entry ({purchaseCredits: [{name, quantity}], ...}); a
    // field of the wrong kind is a vl::Error naming it.
    static std::shared_ptr<Product> fromJson(const std::string& name, const nlohmann::json& entry);
    nlohmann::json toJson() const;

    bool productIsIAP() const { return productId.has_value(); }
    bool productIsCreditPurchaseable() const { return chargeCredits.has_value(); }
    // The first price entry of the credit; 0 without one.
    double chargedCreditsOfType(const std::string& credit) const;
    // The first purchase entry of the credit, else the first extra one, else 0.
    double purchasedCreditsOfType(const std::string& credit) const;
    // The first price entry's quantity, or nothing; an entry of that name
    // without quantity met first is a vl::Error.
    std::optional<double> quantityChargeCredit(const std::string& credit) const;

    bool alreadyBoughtProduct() const { return ops().alreadyBoughtProduct(*this); }
    bool canBuyProductWithCredits() const { return ops().canBuyProductWithCredits(*this); }
    bool hasEnoughChargedCredits() const { return ops().hasEnoughChargedCredits(*this); }
    bool hasPurchasedCredits() const { return ops().hasPurchasedCredits(*this); }
    bool hasExtraCredits() const { return ops().hasExtraCredits(*this); }
    double getPurchaseCount() const { return ops().getPurchaseCount(*this); }
    void resetPurchaseCount() const { ops().resetPurchaseCount(*this); }

private:
    ProductOperations& ops() const;
};
using ProductPtr = std::shared_ptr<Product>;

// Every entry's balance is at least its quantity (an absent list holds).
bool holdsEveryCredit(const ProductOperations& ledger, const std::optional<CreditList>& list);

}  // namespace vl
