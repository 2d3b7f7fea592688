// VLProductsDB: the product catalogue kept in the object database
// ("data.db", table `product`) instead of a configuration module and a
// counts file: one row per product, its purchase count in the row. Products
// added at run time (addNewProduct) are kept in memory only and are looked
// up before the stored rows. Every value reaches SQL as a bound parameter.
// The row's purchase count is the truth. A purchase saves the ledger and the
// new count together, all or nothing across a crash: the count goes in the
// ledger's commit as the purchase in flight ("VLProductsDBPending.json",
// product name -> {id, purchaseCount}), then into the row, then the pending
// table is emptied; a start rolls a pending count that is above its row's
// into the row. A database that cannot be opened or written is reported and
// the purchase answers false, never an exception.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/economy/VLProductRecord.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

class Context;

class VLProductsDB {
public:
    static constexpr const char* kClassName = "Product";
    static constexpr const char* kPendingFileName = "VLProductsDBPending.json";

    // Declares the record class "Product", opens "data.db" and creates the table.
    explicit VLProductsDB(Context& context);

    // A new object per call for a stored product; null for none.
    ProductPtr getProduct(const std::string& name);
    ProductPtr getProductForId(const std::string& productId);
    std::vector<std::string> getIAPProductsList();
    // Attaches the record operations, answering from the product's fields as they are now.
    void addProductFunctions(Product& product);
    // Keeps a copy of the product (with its operations) under its name.
    void addNewProduct(const Product& product);
    // Stores one new row per entry of a catalogue (name -> product record).
    void createDB(const nlohmann::json& catalogue);

    // False when the purchase is not wholly on disk yet (reported).
    bool buyProduct(Product& product, bool fromIAP = false);
    double getPurchaseCount(const Product& product) const;
    void purchaseCreditsForProduct(const Product& product);
    void chargeCreditsForProduct(const Product& product);

private:
    class Operations;
    ProductPtr fromRecord(const nlohmann::json& fields);
    // Runs a query of the stored rows; none (reported) when the database fails.
    VLRecordList stored(const std::function<VLRecordList()>& query);
    bool saveCount(VLRecord& row, double count);
    void rollPendingForward();
    nlohmann::json fieldsOf(const Product& product) const;

    Context& context_;
    std::shared_ptr<VLRecordClass> records_;
    std::map<std::string, ProductPtr> temporary_;
    bool usable_ = false;
    nlohmann::json pending_ = nlohmann::json::object();
    bool keepsPendingIntact_ = false;
    platform::ScopedListener exitListener_;
};

}  // namespace vl
