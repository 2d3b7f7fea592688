// VLProducts: the product catalogue (see the header).
#include "vlplinthlibrary/economy/VLProducts.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/economy/VLGrantedTransactions.h"

namespace vl {

using nlohmann::json;

// The catalogue's answers to a product's queries.
class VLProducts::Operations : public ProductOperations {
public:
    // Products share this object and it refers back to the catalogue, so a product's queries need
    // the catalogue to be alive even if the product itself is held elsewhere.
    explicit Operations(VLProducts& owner) : owner_(owner) {}
    bool alreadyBoughtProduct(const Product& product) const override {
        // With purchase credits the balances decide and the purchase count is not looked at: a
        // product granting a sword and a shield stops counting as bought once either balance is 0.
        // A product without them, for instance one with extra credits alone, goes by its count.
        if (product.purchaseCredits && !product.purchaseCredits->empty()) {
            for (const CreditAmount& credit : *product.purchaseCredits)
                if (balance(credit.name) == 0) return false;
            return true;
        }
        return getPurchaseCount(product) > 0;
    }
    double getPurchaseCount(const Product& product) const override { return owner_.getPurchaseCount(product); }
    void resetPurchaseCount(const Product& product) override { owner_.resetPurchaseCount(product); }
    double balance(const std::string& credit) const override { return owner_.credits().getCredits(credit); }

private:
    VLProducts& owner_;
};

// A missing configuration is no error here; hasConfig_ stays false and the lookups that need it
// throw later. A malformed product entry does throw, out of this constructor.
VLProducts::VLProducts(Context& context) : context_(context), operations_(std::make_shared<Operations>(*this)) {
    const json config = loadConfigModule(context, kConfigName);
    if (config.is_object()) {
        hasConfig_ = true;
        for (auto it = config.begin(); it != config.end(); ++it) catalogue_[it.key()] = Product::fromJson(it.key(), *it);
    }
    StoredTable stored = readStoredTable(context, kFileName, "VLProducts");
    counts_ = std::move(stored.table);
    keepsFileIntact_ = stored.keepsFileIntact;
    // savedCounts_ mirrors what the store holds, so it is set here just for a table that was read.
    // After an unreadable file it stays empty and nothing is written at this point.
    if (stored.stored) {
        savedCounts_ = counts_;
    } else if (!stored.unreadable) {
        // A first start stores its empty counts with the start's other tables
        // rather than at the first exit, which would open the databases' logs.
        saveCounts();
    }
    // Registered last, once the counts and keepsFileIntact_ that saveCounts works with are loaded.
    systemListener_ = saveOnSuspendAndExit(context, [this] { saveCounts(); });

}

VLCredits& VLProducts::credits() { return context_.get<VLCredits>(); }

void VLProducts::requireConfig(const char* operation) const {
    if (!hasConfig_) throw Error(std::string("ERROR : VLProduct : ") + operation + " - VLProductsConfig not found!");
}

ProductPtr VLProducts::getProduct(const std::string& name) {
    requireConfig("getProduct");
    auto found = catalogue_.find(name);
    if (found == catalogue_.end()) return nullptr;
    // The name is set to the catalogue key because purchase counts are kept under product.name.
    // The operations are attached on the way out, since an entry made by fromJson has none and its
    // queries would throw.
    found->second->name = name;
    addProductFunctions(*found->second);
    return found->second;
}

ProductPtr VLProducts::getProductForId(const std::string& productId) {
    requireConfig("getProduct");
    // Scans in name order, so the first name wins if two products share a store id. The hit goes
    // through getProduct to get its operations attached.
    for (const auto& [name, product] : catalogue_)
        if (product->productId == productId) return getProduct(name);
    return nullptr;
}

std::vector<std::string> VLProducts::getIAPProductsList() const {
    requireConfig("getIAPProductsList");
    std::vector<std::string> ids;
    for (const auto& entry : catalogue_)
        if (entry.second->productId) ids.push_back(*entry.second->productId);
    return ids;
}

bool VLProducts::hasNonConsumableIAP() const {
    for (const auto& entry : catalogue_)
        if (entry.second->productId && !entry.second->consumable) return true;
    return false;
}

// Null is ignored. This works without a configuration, but getProduct goes on throwing in that
// case, since hasConfig_ is not changed here.
void VLProducts::addNewProduct(ProductPtr product) {
    if (!product) return;
    const std::string name = product->name;
    catalogue_[name] = std::move(product);
}

void VLProducts::addProductFunctions(Product& product) { product.operations = operations_; }

// The sign gives the direction: a price of 50 coins moved with -1 adds -50 to the ledger. An entry
// without a quantity moves 0.
void VLProducts::move(const std::optional<CreditList>& list, double sign) {
    if (!list) return;
    // Balances change in memory only: the caller saves them with the counts.
    for (const CreditAmount& credit : *list)
        credits().addCredits(credit.name, sign * credit.quantity.value_or(0), /*notSave=*/true);
}

// Balances, counts and any granted transaction ids go into one write, so a crash cannot keep a
// purchase's credits and lose its count. The staged entry points at counts_ and keepsFileIntact_
// themselves rather than at copies.
bool VLProducts::commit() {
    std::vector<StagedTable> tables{credits().staged(), {kFileName, &counts_, &keepsFileIntact_, "VLProducts"}};
    // A store transaction being granted now is remembered in the same commit.
    auto& granted = context_.get<VLGrantedTransactions>();
    if (auto ids = granted.staged()) tables.push_back(*ids);
    const bool saved = writeStoredTables(context_, tables);
    // The outcome is reported whether or not the write succeeded. savedCounts_ moves on after a
    // success alone; after a failure it still differs from counts_, so the next saveCounts tries
    // again.
    granted.committed(saved);
    if (saved) savedCounts_ = counts_;
    return saved;
}

// Does not check the balance or an earlier purchase; a caller asks canBuyProductWithCredits first.
// For a price of 100 coins, a purchase of 1 sword and 10 extra gems, the ledger moves by -100, +1
// and +10 and purchaseCount rises by 1. With fromIAP the coins stay. False undoes none of this in
// memory.
bool VLProducts::buyProduct(const Product& product, bool fromIAP) {
    if (!fromIAP) move(product.chargeCredits, -1);
    move(product.purchaseCredits, +1);
    move(product.extraCredits, +1);
    addCount(product.name, "purchaseCount");
    return commit();
}

// Gives the price back and takes the purchase credits, but leaves the extra credits with the
// player, unlike refundProduct. Both raise sellingCount and leave purchaseCount as it is.
void VLProducts::sellProduct(const Product& product) {
    move(product.chargeCredits, +1);
    move(product.purchaseCredits, -1);
    addCount(product.name, "sellingCount");
    commit();
}

void VLProducts::refundProduct(const Product& product) {
    move(product.chargeCredits, +1);
    move(product.purchaseCredits, -1);
    move(product.extraCredits, -1);
    addCount(product.name, "sellingCount");
    commit();
}

// Grants without counting a purchase, so just the ledger is saved. For a product without purchase
// credits alreadyBoughtProduct is unaffected.
void VLProducts::purchaseCreditsForProduct(const Product& product) {
    move(product.purchaseCredits, +1);
    move(product.extraCredits, +1);
    credits().saveCredits();
}

void VLProducts::chargeCreditsForProduct(const Product& product) {
    move(product.chargeCredits, -1);
    credits().saveCredits();
}

void VLProducts::addCount(const std::string& product, const char* field) {
    json& record = counts_[product];
    // A name seen for the first time comes out of counts_ as null, and a stored record may be of
    // another kind; both start over as an empty record. The first count is then 0 + 1 = 1.
    if (!record.is_object()) record = json::object();
    record[field] = record.value(field, 0.0) + 1;
}

double VLProducts::getPurchaseCount(const Product& product) const {
    // Looks up with find, so asking about an unknown product adds no record to counts_, which
    // would make the table differ from savedCounts_ and cause a write.
    auto found = counts_.find(product.name);
    if (found == counts_.end() || !found->is_object()) return 0;
    auto count = found->find("purchaseCount");
    return count != found->end() && count->is_number() ? count->get<double>() : 0;
}

double VLProducts::getSellingCount(const Product& product) const {
    auto found = counts_.find(product.name);
    if (found == counts_.end() || !found->is_object()) return 0;
    auto count = found->find("sellingCount");
    return count != found->end() && count->is_number() ? count->get<double>() : 0;
}

void VLProducts::resetPurchaseCount(const Product& product) {
    json& record = counts_[product.name];
    if (!record.is_object()) record = json::object();
    // sellingCount stays. For a product with purchase credits alreadyBoughtProduct still follows
    // the balances after the reset.
    record["purchaseCount"] = 0;
    saveCounts();
}

bool VLProducts::saveCounts() {
    // Counts the store already holds need no write; a table never stored is
    // written, even empty, so the store knows the file from then on.
    if (savedCounts_ == counts_) return true;
    // A failed write returns before savedCounts_ is updated, so the counts remain due for the next
    // save.
    if (!writeStoredTable(context_, counts_, kFileName, keepsFileIntact_, "VLProducts")) return false;
    savedCounts_ = counts_;
    return true;
}

}  // namespace vl
