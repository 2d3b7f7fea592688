// VLProductsDB: the product catalogue kept in the object database
// ("data.db", table `product`) instead of a configuration module and a
// counts file: one row per product, its purchase count in the row. Products
// added at run time (addNewProduct) are kept in memory only and are looked
// up before the stored rows. Every value reaches SQL as a bound parameter.
// A purchase saves the ledger and the new count together, all or nothing
// across a crash, in the stored table "VLProductsDBCounts.json" (product
// name -> purchase count), which wins over the row's count; the row is then
// updated too, so a store without that table still reads its rows' counts.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/economy/VLProductRecord.h"

namespace vl {

class Context;
class VLRecordClass;

class VLProductsDB {
public:
    static constexpr const char* kClassName = "Product";
    static constexpr const char* kCountsFileName = "VLProductsDBCounts.json";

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

    void buyProduct(Product& product, bool fromIAP = false);
    double getPurchaseCount(const Product& product) const;
    void purchaseCreditsForProduct(const Product& product);
    void chargeCreditsForProduct(const Product& product);

private:
    class Operations;
    ProductPtr fromRecord(const nlohmann::json& fields);
    nlohmann::json fieldsOf(const Product& product) const;

    Context& context_;
    std::shared_ptr<VLRecordClass> records_;
    std::map<std::string, ProductPtr> temporary_;
    nlohmann::json counts_ = nlohmann::json::object();
    bool keepsCountsIntact_ = false;
    platform::ScopedListener exitListener_;
};

}  // namespace vl
