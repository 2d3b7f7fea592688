// VLProductsDBV1: the earlier product catalogue (see the header).
#include "vlplinthlibrary/old/VLProductsDBV1.h"

#include <set>

#include "platform/Runtime.h"
#include "platform/Sql.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/persistence/records/VLDB.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

using nlohmann::json;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS product (id INTEGER PRIMARY KEY, purchaseCredits CHAR, chargeCredits CHAR, "
    "extraCredits CHAR, productId CHAR, consumable CHAR, disableAnalytics CHAR, name CHAR, limitRestore CHAR)";

// Every column the record stores; a table made by an older build may lack some.
const char* const kColumns[] = {"purchaseCredits", "chargeCredits", "extraCredits", "productId", "consumable",
                                "disableAnalytics", "name", "limitRestore"};

}  // namespace

// A product's answers under the earlier rules, from the fields it had when
// they were attached.
class VLProductsDBV1::Operations : public ProductOperations {
public:
    Operations(Context& context, Product snapshot) : context_(context), snapshot_(std::move(snapshot)) {}

    bool alreadyBoughtProduct(const Product&) const override {
        if (snapshot_.consumable) return false;
        // Without purchase credits nothing in the ledger shows a purchase, so
        // such a product is never taken as bought.
        if (!snapshot_.purchaseCredits || snapshot_.purchaseCredits->empty()) return false;
        for (const CreditAmount& credit : *snapshot_.purchaseCredits)
            if (balance(credit.name) == 0) return false;
        return true;
    }
    bool hasEnoughChargedCredits(const Product&) const override {
        return ProductOperations::hasEnoughChargedCredits(snapshot_);
    }
    bool canBuyProductWithCredits(const Product& product) const override {
        return !alreadyBoughtProduct(product) && hasEnoughChargedCredits(product);
    }
    double getPurchaseCount(const Product& product) const override { return alreadyBoughtProduct(product) ? 1 : 0; }
    void resetPurchaseCount(const Product&) override {}
    double balance(const std::string& credit) const override { return context_.get<VLCredits>().getCredits(credit); }

private:
    Context& context_;
    Product snapshot_;
};

VLProductsDBV1::VLProductsDBV1(Context& context) : context_(context) {
    RecordClassOptions options;
    options.tableName = kTableName;
    records_ = context.get<VLRecords>().persistent(kClassName, options);
    for (const char* list : {"purchaseCredits", "chargeCredits", "extraCredits"})
        records_->hasP(list, {AttributeType::Serializable, true});
    for (const char* flag : {"consumable", "disableAnalytics"}) records_->hasP(flag, {AttributeType::Bool, true});
    for (const char* text : {"productId", "name", "limitRestore"}) records_->hasP(text, {AttributeType::Text, false});
    records_->establishConnection(context.get<VLDB>().path());
    records_->execute(kCreateTable);
    ensureColumns();
    auto& events = context.runtime().events();
    exitListener_ = platform::ScopedListener(events, events.addListener("system", [this](const platform::Event& event) {
        if (event.data.value("type", std::string()) == platform::system_event::kExit) records_->closeConnection();
    }));
}

void VLProductsDBV1::ensureColumns() {
    std::set<std::string> present;
    for (const platform::SqlRow& row : records_->nrows("PRAGMA table_info(product)").rows) {
        if (const auto* name = row.get("name"); name && std::holds_alternative<std::string>(*name))
            present.insert(std::get<std::string>(*name));
    }
    for (const char* column : kColumns)
        if (!present.contains(column)) records_->execute(std::string("ALTER TABLE product ADD COLUMN ") + column + " CHAR");
}

ProductPtr VLProductsDBV1::fromRow(const json& fields) {
    json entry = fields;
    const std::string name = entry.value("name", "");
    const std::string limitRestore = entry.contains("limitRestore") && entry["limitRestore"].is_string()
                                         ? entry["limitRestore"].get<std::string>()
                                         : std::string();
    for (const char* local : {"name", "limitRestore"}) entry.erase(local);
    for (auto it = entry.begin(); it != entry.end();) it = it->is_null() ? entry.erase(it) : std::next(it);
    ProductPtr product = Product::fromJson(name, entry);
    product->extra["limitRestore"] = limitRestore;
    product->limitRestore = limitRestore == "true";
    addProductFunctions(*product);
    return product;
}

const json* VLProductsDBV1::configuredOverrides() const {
    const auto* globals = context_.find<VLGlobals>();
    const json* table = globals != nullptr ? globals->get("configVLProducts").json() : nullptr;
    return table != nullptr && table->is_object() ? table : nullptr;
}

ProductPtr VLProductsDBV1::configuredProduct(const std::string& name, const json& entry) {
    if (!entry.is_object()) return nullptr;
    ProductPtr product = Product::fromJson(name, entry);
    addProductFunctions(*product);
    return product;
}

ProductPtr VLProductsDBV1::getProduct(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto found = overrides_.find(name); found != overrides_.end()) return found->second;
    if (const json* table = configuredOverrides(); table != nullptr && table->contains(name)) {
        if (ProductPtr product = configuredProduct(name, (*table)[name])) return product;
    }
    VLRecordList rows = records_->findBy("name", name);
    return rows.empty() ? nullptr : fromRow(rows.front()->fields);
}

ProductPtr VLProductsDBV1::getProductForId(const std::string& productId) {
    if (productId.empty()) return nullptr;
    for (const auto& entry : overrides_)
        if (entry.second->productId == productId) return entry.second;
    if (const json* table = configuredOverrides()) {
        for (auto it = table->begin(); it != table->end(); ++it) {
            if (it->is_object() && it->value("productId", json()) == productId) {
                if (ProductPtr product = configuredProduct(it.key(), *it)) return product;
            }
        }
    }
    VLRecordList rows = records_->findBy("productId", productId);
    return rows.empty() ? nullptr : fromRow(rows.front()->fields);
}

std::vector<std::string> VLProductsDBV1::getIAPProductsList() {
    std::vector<std::string> ids;
    for (const VLRecordPtr& row : records_->findWhere("productId IS NOT NULL AND productId <> ?1", {""}))
        ids.push_back(row->fields.value("productId", ""));
    return ids;
}

void VLProductsDBV1::addProductFunctions(Product& product) {
    Product snapshot = product;
    snapshot.operations = nullptr;
    product.operations = std::make_shared<Operations>(context_, std::move(snapshot));
}

void VLProductsDBV1::addNewProduct(const Product& product) {
    auto copy = std::make_shared<Product>(product);
    addProductFunctions(*copy);
    overrides_[copy->name] = copy;
}

void VLProductsDBV1::createDB(const json& catalogue) {
    if (!catalogue.is_object()) return;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        const json& description = *it;
        json fields = json::object();
        fields["name"] = it.key();
        for (const char* list : {"purchaseCredits", "extraCredits", "chargeCredits"})
            if (description.contains(list)) fields[list] = description[list];
        if (description.contains("productId")) fields["productId"] = description["productId"];
        fields["consumable"] = description.value("consumable", false);
        fields["disableAnalytics"] = description.value("disableAnalytics", false);
        // Stored as text; a description without one stores the empty text.
        const json limit = description.value("limitRestore", json(""));
        fields["limitRestore"] = limit.is_string() ? limit.get<std::string>() : limit.dump();
        records_->create(fields);
    }
}

void VLProductsDBV1::purchaseCreditsForProduct(const Product& product) {
    auto& credits = context_.get<VLCredits>();
    for (const auto* list : {&product.purchaseCredits, &product.extraCredits})
        if (*list)
            for (const CreditAmount& credit : **list) credits.addCredits(credit.name, credit.quantity.value_or(0));
}

void VLProductsDBV1::chargeCreditsForProduct(const Product& product) {
    if (!product.chargeCredits) return;
    for (const CreditAmount& credit : *product.chargeCredits)
        context_.get<VLCredits>().removeCredits(credit.name, credit.quantity.value_or(0));
}

void VLProductsDBV1::buyProduct(const Product& product, bool fromIAP) {
    if (!fromIAP) chargeCreditsForProduct(product);
    purchaseCreditsForProduct(product);
}

double VLProductsDBV1::purchasedCreditsOfType(const Product& product, const std::string& credit) {
    if (!product.purchaseCredits) return 0;
    return product.purchasedCreditsOfType(credit);
}

std::optional<double> VLProductsDBV1::quantityChargeCredit(const Product& product, const std::string& credit) {
    if (!product.chargeCredits) return std::nullopt;
    for (const CreditAmount& entry : *product.chargeCredits) {
        if (entry.name.empty()) continue;
        if (!entry.quantity)
            throw Error("ERROR : VLProduct : quantityChargeCredits - no quantity found for a chargeCredit already defined");
        if (entry.name == credit) return entry.quantity;
    }
    return std::nullopt;
}

std::string VLProductsDBV1::limitRestoreText(const Product& product) {
    auto it = product.extra.find("limitRestore");
    return it != product.extra.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace vl
