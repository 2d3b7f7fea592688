// VLProductRecord: the product record and its credit rules.
#include "vlplinthlibrary/economy/VLProductRecord.h"

#include <algorithm>

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

using nlohmann::json;

namespace {

// An absent field gives nothing, while an empty array gives an empty list. The two must stay
// apart: a product with an empty chargeCredits counts as purchasable with credits, one without the
// field does not. A field set to null is present but no array, so it throws.
std::optional<CreditList> creditList(const std::string& product, const json& entry, const char* field) {
    auto found = entry.find(field);
    if (found == entry.end()) return std::nullopt;
    if (!found->is_array()) throw Error("ERROR : VLProduct : " + product + " - " + field + " is not a list");
    CreditList list;
    for (const json& amount : *found) {
        if (!amount.is_object()) throw Error("ERROR : VLProduct : " + product + " - an entry of " + field + " is not a record");
        // A name or quantity of the wrong kind is left unset and the entry is kept. {"name":
        // "coins", "quantity": "5"} becomes coins without a quantity, which the balance checks
        // count as 0 and quantityChargeCredit refuses.
        CreditAmount credit;
        if (auto name = amount.find("name"); name != amount.end() && name->is_string()) credit.name = *name;
        if (auto quantity = amount.find("quantity"); quantity != amount.end() && quantity->is_number())
            credit.quantity = quantity->get<double>();
        list.push_back(std::move(credit));
    }
    return list;
}

// Writes just the parts an amount has, so that creditList reads the same list back.
json listJson(const CreditList& list) {
    json out = json::array();
    for (const CreditAmount& credit : list) {
        json entry = json::object();
        if (!credit.name.empty()) entry["name"] = credit.name;
        if (credit.quantity) entry["quantity"] = *credit.quantity;
        out.push_back(std::move(entry));
    }
    return out;
}

// Nothing but a JSON true sets a flag; 1, "true" and an absent field all read as false, without an
// error.
bool flag(const json& entry, const char* field) {
    auto found = entry.find(field);
    return found != entry.end() && found->is_boolean() && found->get<bool>();
}

// The answer points into the list and is good for as long as the list is unchanged. Of several
// entries with the same name the first wins.
const CreditAmount* firstOf(const std::optional<CreditList>& list, const std::string& credit) {
    if (!list) return nullptr;
    for (const CreditAmount& amount : *list)
        if (amount.name == credit) return &amount;
    return nullptr;
}

}  // namespace

std::shared_ptr<Product> Product::fromJson(const std::string& name, const json& entry) {
    if (!entry.is_object()) throw Error("ERROR : VLProduct : " + name + " - the product is not a record");
    auto product = std::make_shared<Product>();
    product->name = name;
    product->purchaseCredits = creditList(name, entry, "purchaseCredits");
    product->extraCredits = creditList(name, entry, "extraCredits");
    product->chargeCredits = creditList(name, entry, "chargeCredits");
    if (auto id = entry.find("productId"); id != entry.end()) {
        if (!id->is_string()) throw Error("ERROR : VLProduct : " + name + " - productId is not a text");
        product->productId = id->get<std::string>();
    }
    product->consumable = flag(entry, "consumable");
    product->subscription = flag(entry, "subscription");
    product->limitRestore = flag(entry, "limitRestore");
    product->disableAnalytics = flag(entry, "disableAnalytics");
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        // "name" is listed although it is not read: the product's name comes from the argument,
        // and an entry's own name must not slip into extra, from where toJson would write it out
        // again.
        static const char* const known[] = {"purchaseCredits", "extraCredits", "chargeCredits", "productId", "consumable",
                                            "subscription", "limitRestore", "disableAnalytics", "name"};
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) product->extra[it.key()] = *it;
    }
    return product;
}

json Product::toJson() const {
    // Starts from the unread fields and lays the known ones over them. False flags are left out,
    // since fromJson reads an absent flag as false. The name is not written, so a caller has to
    // keep it beside the record, as the catalogue does with its keys.
    json out = extra;
    if (purchaseCredits) out["purchaseCredits"] = listJson(*purchaseCredits);
    if (extraCredits) out["extraCredits"] = listJson(*extraCredits);
    if (chargeCredits) out["chargeCredits"] = listJson(*chargeCredits);
    if (productId) out["productId"] = *productId;
    if (consumable) out["consumable"] = true;
    if (subscription) out["subscription"] = true;
    if (limitRestore) out["limitRestore"] = true;
    if (disableAnalytics) out["disableAnalytics"] = true;
    return out;
}

double Product::chargedCreditsOfType(const std::string& credit) const {
    const CreditAmount* found = firstOf(chargeCredits, credit);
    return found && found->quantity ? *found->quantity : 0.0;
}

// The two lists are alternatives and are not added up: 100 gems bought and 20 extra answer 100. A
// purchase entry without a quantity does not count as found, so the search goes on to the extra
// credits and would answer 20.
double Product::purchasedCreditsOfType(const std::string& credit) const {
    if (const CreditAmount* found = firstOf(purchaseCredits, credit); found && found->quantity) return *found->quantity;
    if (const CreditAmount* found = firstOf(extraCredits, credit); found && found->quantity) return *found->quantity;
    return 0.0;
}

std::optional<double> Product::quantityChargeCredit(const std::string& credit) const {
    if (!chargeCredits) return std::nullopt;
    for (const CreditAmount& amount : *chargeCredits) {
        if (amount.name.empty()) continue;
        // This test comes before the name is compared, so a named entry without a quantity throws
        // even when another credit was asked for. Asking for gems in [coins without quantity, gems
        // 5] throws, but in [gems 5, coins without quantity] it returns 5 before the faulty entry
        // is reached.
        if (!amount.quantity)
            throw Error("ERROR : VLProduct : quantityChargeCredits - no quantity found for a chargeCredit already defined");
        if (amount.name == credit) return amount.quantity;
    }
    return std::nullopt;
}

ProductOperations& Product::ops() const {
    if (!operations) throw Error("ERROR : VLProduct : " + name + " - the product has no operations attached");
    return *operations;
}

// A balance equal to the quantity is enough: 50 coins hold a quantity of 50. An entry without a
// quantity asks for 0, and an empty list holds like an absent one.
bool holdsEveryCredit(const ProductOperations& ledger, const std::optional<CreditList>& list) {
    if (!list) return true;
    for (const CreditAmount& amount : *list)
        if (ledger.balance(amount.name) < amount.quantity.value_or(0)) return false;
    return true;
}

bool ProductOperations::hasEnoughChargedCredits(const Product& product) const {
    // The has_value test is needed because holdsEveryCredit answers true for an absent list.
    // Without it a product that has no credit price, such as one sold through the store alone,
    // would look affordable. An empty price list still passes.
    return product.chargeCredits.has_value() && holdsEveryCredit(*this, product.chargeCredits);
}

bool ProductOperations::hasPurchasedCredits(const Product& product) const {
    return holdsEveryCredit(*this, product.purchaseCredits);
}

bool ProductOperations::hasExtraCredits(const Product& product) const {
    return holdsEveryCredit(*this, product.extraCredits);
}

// A consumable can be bought again as long as its price is covered; other products are refused
// once alreadyBoughtProduct holds.
bool ProductOperations::canBuyProductWithCredits(const Product& product) const {
    if (product.consumable) return hasEnoughChargedCredits(product);
    return !alreadyBoughtProduct(product) && hasEnoughChargedCredits(product);
}

}  // namespace vl
