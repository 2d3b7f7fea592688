// VLProductsDB: the product catalogue in the object database (see the header).
#include "vlplinthlibrary/economy/VLProductsDB.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/economy/VLGrantedTransactions.h"
#include "vlplinthlibrary/persistence/records/VLDB.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

using nlohmann::json;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS product (id INTEGER PRIMARY KEY, purchaseCredits CHAR, extraCredits CHAR, "
    "chargeCredits CHAR, productId CHAR, consumable CHAR, disableAnalytics CHAR, name CHAR, purchaseCount INTEGER)";

}  // namespace

// A record's answers, from the fields it had when they were attached.
class VLProductsDB::Operations : public ProductOperations {
public:
    Operations(Context& context, Product snapshot) : context_(context), snapshot_(std::move(snapshot)) {}
    bool alreadyBoughtProduct(const Product&) const override {
        if (!snapshot_.purchaseCredits) return true;
        for (const CreditAmount& credit : *snapshot_.purchaseCredits)
            if (balance(credit.name) == 0) return false;
        return true;
    }
    bool canBuyProductWithCredits(const Product&) const override { return ProductOperations::canBuyProductWithCredits(snapshot_); }
    bool hasEnoughChargedCredits(const Product&) const override { return ProductOperations::hasEnoughChargedCredits(snapshot_); }
    double getPurchaseCount(const Product& product) const override { return product.extra.value("purchaseCount", 0.0); }
    void resetPurchaseCount(const Product&) override {}
    double balance(const std::string& credit) const override { return context_.get<VLCredits>().getCredits(credit); }

private:
    Context& context_;
    Product snapshot_;
};

VLProductsDB::VLProductsDB(Context& context) : context_(context) {
    RecordClassOptions options;
    options.tableName = "product";
    records_ = context.get<VLRecords>().persistent(kClassName, options);
    for (const char* list : {"purchaseCredits", "extraCredits", "chargeCredits"})
        records_->hasP(list, {AttributeType::Serializable, true});
    for (const char* flag : {"consumable", "disableAnalytics"}) records_->hasP(flag, {AttributeType::Bool, true});
    records_->hasP("productId", {AttributeType::Text, false});
    records_->hasP("name", {AttributeType::Text, false});
    records_->hasP("purchaseCount", {AttributeType::Number, false});
    records_->establishConnection(context.get<VLDB>().path());
    records_->execute(kCreateTable);
    StoredTable stored = readStoredTable(context, kCountsFileName, "VLProductsDB");
    counts_ = std::move(stored.table);
    keepsCountsIntact_ = stored.keepsFileIntact;
    auto& events = context.runtime().events();
    exitListener_ = platform::ScopedListener(events, events.addListener("system", [this](const platform::Event& event) {
        if (event.data.value("type", std::string()) == platform::system_event::kExit) records_->closeConnection();
    }));
}

ProductPtr VLProductsDB::fromRecord(const json& fields) {
    const std::string name = fields.value("name", "");
    json entry = fields;
    entry.erase("name");
    // The count saved with the ledger is the one of the last purchase.
    if (auto count = counts_.find(name); count != counts_.end() && count->is_number()) entry["purchaseCount"] = *count;
    ProductPtr product = Product::fromJson(name, entry);
    addProductFunctions(*product);
    return product;
}

json VLProductsDB::fieldsOf(const Product& product) const {
    json fields = product.toJson();
    fields["name"] = product.name;
    fields["consumable"] = product.consumable;
    fields["disableAnalytics"] = product.disableAnalytics;
    for (const char* local : {"subscription", "limitRestore"}) fields.erase(local);
    return fields;
}

ProductPtr VLProductsDB::getProduct(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto found = temporary_.find(name); found != temporary_.end()) return found->second;
    VLRecordList rows = records_->findBy("name", name);
    return rows.empty() ? nullptr : fromRecord(rows.front()->fields);
}

ProductPtr VLProductsDB::getProductForId(const std::string& productId) {
    if (productId.empty()) return nullptr;
    for (const auto& entry : temporary_)
        if (entry.second->productId == productId) return entry.second;
    VLRecordList rows = records_->findBy("productId", productId);
    return rows.empty() ? nullptr : fromRecord(rows.front()->fields);
}

std::vector<std::string> VLProductsDB::getIAPProductsList() {
    std::vector<std::string> ids;
    for (const auto& entry : temporary_)
        if (entry.second->productId) ids.push_back(*entry.second->productId);
    for (const VLRecordPtr& row : records_->findWhere("productId IS NOT NULL AND productId <> ?1", {""}))
        ids.push_back(row->fields.value("productId", ""));
    return ids;
}

void VLProductsDB::addProductFunctions(Product& product) {
    Product snapshot = product;
    snapshot.operations = nullptr;
    product.operations = std::make_shared<Operations>(context_, std::move(snapshot));
}

void VLProductsDB::addNewProduct(const Product& product) {
    auto copy = std::make_shared<Product>(product);
    addProductFunctions(*copy);
    temporary_[copy->name] = copy;
}

void VLProductsDB::createDB(const json& catalogue) {
    if (!catalogue.is_object()) return;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        json fields = fieldsOf(*Product::fromJson(it.key(), *it));
        fields["purchaseCount"] = 0;
        records_->create(fields);
    }
}

void VLProductsDB::buyProduct(Product& product, bool fromIAP) {
    auto& credits = context_.get<VLCredits>();
    // Balances change in memory, then are saved with the count.
    if (!fromIAP && product.chargeCredits)
        for (const CreditAmount& credit : *product.chargeCredits)
            credits.removeCredits(credit.name, credit.quantity.value_or(0), /*notSave=*/true);
    for (const auto* list : {&product.purchaseCredits, &product.extraCredits})
        if (*list)
            for (const CreditAmount& credit : **list) credits.addCredits(credit.name, credit.quantity.value_or(0), true);
    const double count = getPurchaseCount(product) + 1;
    product.extra["purchaseCount"] = count;
    // A product added at run time has no row: its count lives in memory only.
    VLRecordList rows = product.extra.contains("id") ? records_->find(product.extra["id"]) : VLRecordList{};
    if (rows.empty()) {
        credits.saveCredits();
        return;
    }
    counts_[product.name] = count;
    std::vector<StagedTable> tables{credits.staged(), {kCountsFileName, &counts_, keepsCountsIntact_, "VLProductsDB"}};
    auto& granted = context_.get<VLGrantedTransactions>();
    if (auto ids = granted.staged()) tables.push_back(*ids);
    granted.committed(writeStoredTables(context_, tables));
    rows.front()->set("purchaseCount", count);
    records_->save(*rows.front());
}

double VLProductsDB::getPurchaseCount(const Product& product) const { return product.extra.value("purchaseCount", 0.0); }

void VLProductsDB::purchaseCreditsForProduct(const Product& product) {
    auto& credits = context_.get<VLCredits>();
    for (const auto* list : {&product.purchaseCredits, &product.extraCredits})
        if (*list)
            for (const CreditAmount& credit : **list) credits.addCredits(credit.name, credit.quantity.value_or(0));
}

void VLProductsDB::chargeCreditsForProduct(const Product& product) {
    if (!product.chargeCredits) return;
    for (const CreditAmount& credit : *product.chargeCredits)
        context_.get<VLCredits>().removeCredits(credit.name, credit.quantity.value_or(0));
}

}  // namespace vl
