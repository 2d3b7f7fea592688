// VLProductsDB: the product catalogue in the object database (see the header).
#include "vlplinthlibrary/economy/VLProductsDB.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/economy/VLGrantedTransactions.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/records/VLDB.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

using nlohmann::json;

namespace {

// Looks products up in two places, an in-memory map of products added at run time and then the
// table declared here, and returns them with an Operations object attached that answers ownership
// and credit questions. Stored-row lookups go through stored(), which turns a database failure
// into an empty result, so lookups answer null instead of throwing. buyProduct moves credits in
// memory, commits them with a pending count, then updates the row. rollPendingForward finishes
// that last step at the next start if it was interrupted.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS product (id INTEGER PRIMARY KEY, purchaseCredits CHAR, extraCredits CHAR, "
    "chargeCredits CHAR, productId CHAR, consumable CHAR, disableAnalytics CHAR, name CHAR, purchaseCount INTEGER)";

}  // namespace

// A record's answers, from the fields it had when they were attached.
class VLProductsDB::Operations : public ProductOperations {
public:
    // Holds its own copy of the product, so the overrides that read snapshot_ ignore later changes
    // to the product passed in.
    Operations(Context& context, Product snapshot) : context_(context), snapshot_(std::move(snapshot)) {}
    bool alreadyBoughtProduct(const Product&) const override {
        // A product without a purchaseCredits list counts as bought. With a list, one zero balance
        // is enough for false: balances of 5 and 0 answer false, 5 and 1 answer true. An empty
        // list also answers true.
        if (!snapshot_.purchaseCredits) return true;
        for (const CreditAmount& credit : *snapshot_.purchaseCredits)
            if (balance(credit.name) == 0) return false;
        return true;
    }
    // The qualified name runs the base class version on the snapshot. An unqualified call would
    // come back to this override and recurse without end.
    bool canBuyProductWithCredits(const Product&) const override { return ProductOperations::canBuyProductWithCredits(snapshot_); }
    bool hasEnoughChargedCredits(const Product&) const override { return ProductOperations::hasEnoughChargedCredits(snapshot_); }
    // Reads the product passed in, not the snapshot, because buyProduct writes the new count into
    // that product's extra after the operations were attached.
    double getPurchaseCount(const Product& product) const override { return product.extra.value("purchaseCount", 0.0); }
    void resetPurchaseCount(const Product&) override {}
    double balance(const std::string& credit) const override { return context_.get<VLCredits>().getCredits(credit); }

private:
    Context& context_;
    Product snapshot_;
};

// The order matters: attributes are declared and the database opened before the pending table is
// read, because rollPendingForward needs both the rows and the pending counts.
VLProductsDB::VLProductsDB(Context& context) : context_(context) {
    RecordClassOptions options;
    options.tableName = "product";
    records_ = context.get<VLRecords>().persistent(kClassName, options);
    // The attributes declared from here on match the columns of kCreateTable other than id, so a
    // new stored field has to be added in both places.
    for (const char* list : {"purchaseCredits", "extraCredits", "chargeCredits"})
        records_->hasP(list, {AttributeType::Serializable, true});
    for (const char* flag : {"consumable", "disableAnalytics"}) records_->hasP(flag, {AttributeType::Bool, true});
    records_->hasP("productId", {AttributeType::Text, false});
    records_->hasP("name", {AttributeType::Text, false});
    records_->hasP("purchaseCount", {AttributeType::Number, false});
    try {
        records_->establishConnection(context.get<VLDB>().path());
        // IF NOT EXISTS leaves a table that is already there as it is, so a column added to the
        // statement does not reach existing databases.
        records_->execute(kCreateTable);
        // Set after both calls succeed. While it is false, stored() answers no rows and the roll
        // forward leaves the pending table untouched.
        usable_ = true;
    } catch (const RecordError& error) {
        // Reported; the catalogue then holds its temporary products alone.
        storageReporter(context).failedSave(std::string("VLProductsDB: the product database cannot be opened: ") +
                                            error.what());
    }
    StoredTable stored = readStoredTable(context, kPendingFileName, "VLProductsDB");
    pending_ = std::move(stored.table);
    // Read together with the table and passed along with each later write of the pending file.
    keepsPendingIntact_ = stored.keepsFileIntact;
    rollPendingForward();
    auto& events = context.runtime().events();
    exitListener_ = platform::ScopedListener(events, events.addListener("system", [this](const platform::Event& event) {
        if (event.data.value("type", std::string()) == platform::system_event::kExit) records_->closeConnection();
    }));
}

// The name is passed to Product::fromJson separately, so it is taken out of the copied fields
// first.
ProductPtr VLProductsDB::fromRecord(const json& fields) {
    const std::string name = fields.value("name", "");
    json entry = fields;
    entry.erase("name");
    ProductPtr product = Product::fromJson(name, entry);
    addProductFunctions(*product);
    return product;
}

json VLProductsDB::fieldsOf(const Product& product) const {
    json fields = product.toJson();
    fields["name"] = product.name;
    fields["consumable"] = product.consumable;
    fields["disableAnalytics"] = product.disableAnalytics;
    // The table has no columns for these two fields, so they are dropped before a row is created.
    for (const char* local : {"subscription", "limitRestore"}) fields.erase(local);
    return fields;
}

ProductPtr VLProductsDB::getProduct(const std::string& name) {
    if (name.empty()) return nullptr;
    // A temporary product is returned as the same shared object on each call, so a count set on it
    // is still there at the next lookup.
    if (auto found = temporary_.find(name); found != temporary_.end()) return found->second;
    VLRecordList rows = stored([&] { return records_->findBy("name", name); });
    return rows.empty() ? nullptr : fromRecord(rows.front()->fields);
}

ProductPtr VLProductsDB::getProductForId(const std::string& productId) {
    if (productId.empty()) return nullptr;
    // The map is keyed by name, so finding an id takes a scan. If two temporary products share an
    // id, the first in name order wins.
    for (const auto& entry : temporary_)
        if (entry.second->productId == productId) return entry.second;
    VLRecordList rows = stored([&] { return records_->findBy("productId", productId); });
    return rows.empty() ? nullptr : fromRecord(rows.front()->fields);
}

std::vector<std::string> VLProductsDB::getIAPProductsList() {
    std::vector<std::string> ids;
    for (const auto& entry : temporary_)
        if (entry.second->productId) ids.push_back(*entry.second->productId);
    for (const VLRecordPtr& row : stored([&] { return records_->findWhere("productId IS NOT NULL AND productId <> ?1", {""}); }))
        ids.push_back(row->fields.value("productId", ""));
    return ids;
}

void VLProductsDB::addProductFunctions(Product& product) {
    Product snapshot = product;
    // Without this, attaching operations again would keep the earlier Operations object, and the
    // snapshot inside it, alive in a growing chain.
    snapshot.operations = nullptr;
    product.operations = std::make_shared<Operations>(context_, std::move(snapshot));
}

void VLProductsDB::addNewProduct(const Product& product) {
    auto copy = std::make_shared<Product>(product);
    addProductFunctions(*copy);
    // Adding a second product under the same name replaces the first. The caller's own object is
    // not linked to the copy.
    temporary_[copy->name] = copy;
}

void VLProductsDB::createDB(const json& catalogue) {
    if (!catalogue.is_object()) return;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        json fields = fieldsOf(*Product::fromJson(it.key(), *it));
        fields["purchaseCount"] = 0;
        // Each row is created in its own stored() call, so a RecordError on one entry is reported
        // and the loop goes on with the next. The empty list only satisfies the callback's return
        // type.
        stored([&] {
            records_->create(fields);
            return VLRecordList{};
        });
    }
}

// Callers cannot tell a failed query from one without matches, since both give an empty list. The
// query runs before this returns, so lambdas may capture locals by reference.
VLRecordList VLProductsDB::stored(const std::function<VLRecordList()>& query) {
    if (!usable_) return {};
    try {
        return query();
    } catch (const RecordError& error) {
        storageReporter(context_).error(std::string("VLProductsDB: ") + error.what());
        return {};
    }
}

bool VLProductsDB::saveCount(VLRecord& row, double count) {
    row.set("purchaseCount", count);
    try {
        records_->save(row);
        return true;
    } catch (const RecordError& error) {
        storageReporter(context_).failedSave(std::string("VLProductsDB: a purchase count not saved yet: ") + error.what());
        return false;
    }
}

void VLProductsDB::rollPendingForward() {
    if (pending_.empty() || !usable_) return;
    bool all = true;
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        // Skips malformed entries. A missing key reads as null here, which fails the number tests.
        if (!it->is_object() || !(*it)["id"].is_number_integer() || !(*it)["purchaseCount"].is_number()) continue;
        VLRecordList rows = stored([&] { return records_->find((*it)["id"]); });
        if (rows.empty()) continue;
        const double count = (*it)["purchaseCount"].get<double>();
        // The commit of the ledger holds the newer count: a kill stopped its row.
        if (rows.front()->fields.value("purchaseCount", 0.0) < count) all = saveCount(*rows.front(), count) && all;
    }
    // After a failed save the pending file stays as it is, to be tried again at the next start.
    if (!all) return;
    pending_ = json::object();
    writeStoredTable(context_, pending_, kPendingFileName, keepsPendingIntact_, "VLProductsDB");
}

bool VLProductsDB::buyProduct(Product& product, bool fromIAP) {
    auto& credits = context_.get<VLCredits>();
    // Balances change in memory, then are saved with the count.
    if (!fromIAP && product.chargeCredits)
        for (const CreditAmount& credit : *product.chargeCredits)
            credits.removeCredits(credit.name, credit.quantity.value_or(0), /*notSave=*/true);
    for (const auto* list : {&product.purchaseCredits, &product.extraCredits})
        if (*list)
            for (const CreditAmount& credit : **list) credits.addCredits(credit.name, credit.quantity.value_or(0), true);
    const double count = getPurchaseCount(product) + 1;
    // The caller's object takes the new count before anything is written, so it shows the purchase
    // even if the save then fails.
    product.extra["purchaseCount"] = count;
    // A product added at run time has no row: its count lives in memory only.
    VLRecordList rows =
        product.extra.contains("id") ? stored([&] { return records_->find(product.extra["id"]); }) : VLRecordList{};
    if (rows.empty()) return credits.saveCredits();
    // The ledger and the new count go in one commit (the count as the
    // purchase in flight), then the row takes the count; a kill in between
    // is rolled forward into the row at the next start.
    pending_ = json{{product.name, {{"id", product.extra["id"]}, {"purchaseCount", count}}}};
    std::vector<StagedTable> tables{credits.staged(), {kPendingFileName, &pending_, &keepsPendingIntact_, "VLProductsDB"}};
    auto& granted = context_.get<VLGrantedTransactions>();
    // Staged transaction ids join the same commit, so credits and the record of what granted them
    // are written together. The outcome is handed back just below, whether it succeeded or not.
    if (auto ids = granted.staged()) tables.push_back(*ids);
    const bool committed = writeStoredTables(context_, tables);
    granted.committed(committed);
    // If the commit failed the row is not touched, so its count cannot run ahead of the ledger. If
    // only the row failed, the pending entry stays on disk for the roll forward.
    if (!committed || !saveCount(*rows.front(), count)) return false;
    pending_ = json::object();
    // The result can be ignored: a leftover entry equals the row's count, and the roll forward
    // acts only on a higher one.
    writeStoredTable(context_, pending_, kPendingFileName, keepsPendingIntact_, "VLProductsDB");
    return true;
}

double VLProductsDB::getPurchaseCount(const Product& product) const { return product.extra.value("purchaseCount", 0.0); }

// Adds the credits without the notSave flag that buyProduct passes, and leaves the purchase count
// and the row alone. A credit without a quantity adds 0.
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
