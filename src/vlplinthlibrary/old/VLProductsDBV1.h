// VLProductsDBV1: the earlier product catalogue, loaded only as
// "vlplinthlibrary.old.VLProductsDB-v1" (which binds the globals `VLProducts`
// and `Product`). Products are rows of the table `product` of the object
// database ("data.db"); products added at run time, then the entries of the
// global table `configVLProducts` when the game binds one, override stored
// ones by name. It answers what a product grants and costs,
// whether it can be bought with credits and whether it counts as bought
// (from the ledger alone: no purchase counts are kept), and moves the credits
// of a purchase. Its catalogue and record class belong to this module: the
// current catalogue keeps its own.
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
class VLRecordClass;

class VLProductsDBV1 {
public:
    static constexpr const char* kClassName = "Product-v1";
    static constexpr const char* kTableName = "product";

    // Declares the record class, opens "data.db" and makes sure the table
    // holds every column the record stores.
    explicit VLProductsDBV1(Context& context);

    // The override of that name, else the first stored row; null for none.
    ProductPtr getProduct(const std::string& name);
    ProductPtr getProductForId(const std::string& productId);
    // Store ids of the stored rows (overrides left out), in database order.
    std::vector<std::string> getIAPProductsList();
    // Attaches the operations, answering from the fields as they are now.
    void addProductFunctions(Product& product);
    void addNewProduct(const Product& product);
    // One stored row per entry of a catalogue (name -> description).
    void createDB(const nlohmann::json& catalogue);

    void purchaseCreditsForProduct(const Product& product);
    void chargeCreditsForProduct(const Product& product);
    // Charges unless `fromIAP`, then grants the purchase and extra credits.
    void buyProduct(const Product& product, bool fromIAP = false);

    // The earlier rules of the product questions.
    static double purchasedCreditsOfType(const Product& product, const std::string& credit);
    // The first price entry of that credit with a quantity; an unnamed-quantity
    // entry met on the way is an error whatever credit is asked for.
    static std::optional<double> quantityChargeCredit(const Product& product, const std::string& credit);
    // The stored text of `limitRestore` ("" when none was given).
    static std::string limitRestoreText(const Product& product);

    VLRecordClass& productClass() { return *records_; }
    std::shared_ptr<VLRecordClass> productClassShared() const { return records_; }

private:
    class Operations;
    void ensureColumns();
    ProductPtr fromRow(const nlohmann::json& fields);
    // The game's global table `configVLProducts` (name -> product), read at
    // every call, when it is bound.
    const nlohmann::json* configuredOverrides() const;
    ProductPtr configuredProduct(const std::string& name, const nlohmann::json& entry);

    Context& context_;
    std::shared_ptr<VLRecordClass> records_;
    std::map<std::string, ProductPtr> overrides_;
    platform::ScopedListener exitListener_;
};

}  // namespace vl
