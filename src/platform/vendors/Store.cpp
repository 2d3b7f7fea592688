// Store: the local simulation of each store's in-app purchase service.
#include "platform/vendors/Store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/native/Alerts.h"

namespace platform::vendors {

namespace {

constexpr const char* kConfirmTitle = "Confirm Purchase";

// One key file serves every kind of store, while the default purchase record has a name of its own
// for each kind.
constexpr const char* kKeyFile = "Store-signing-key.pem";

// For Google this gives "Store-google.json", so purchases of different stores do not mix in one
// documents directory.
std::string defaultRecordFile(TargetStore kind) { return std::string("Store-") + storeName(kind) + ".json"; }

// Takes the two letters after the first separator: "pt_BR" and "pt-BR" both give "BR". A bare
// language such as "en" gives an empty text, which leads productRecord() to the default price.
std::string countryOf(const std::string& locale) {
    const size_t underscore = locale.find_first_of("_-");
    if (underscore == std::string::npos) return {};
    return locale.substr(underscore + 1, 2);
}

// Decided by the language alone, so "de_AT" and "de_DE" behave alike. A locale shorter than two
// letters matches nothing.
bool usesDecimalComma(const std::string& locale) {
    static const char* const languages[] = {"pt", "de", "fr", "es", "it", "nl", "ru", "tr"};
    const std::string language = locale.substr(0, 2);
    return std::any_of(std::begin(languages), std::end(languages), [&](const char* l) { return language == l; });
}

// The entry with the types the store relies on, or null when it lacks them.
nlohmann::json validCatalogueEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return nullptr;
    // A field that is missing and one of the wrong type both read as an empty text.
    auto text = [&entry](const char* key) {
        auto found = entry.find(key);
        return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const std::string id = text("productIdentifier");
    if (id.empty()) return nullptr;
    nlohmann::json prices = nlohmann::json::object();
    if (auto found = entry.find("prices"); found != entry.end() && found->is_object()) {
        for (auto price = found->begin(); price != found->end(); ++price) {
            // One malformed price rejects the whole product instead of leaving it to be sold at
            // the default price in that country. It also spares later value() calls, which throw
            // on a wrong type.
            if (!price->is_object() || !price->contains("price") || !(*price)["price"].is_number() ||
                !price->contains("currency") || !(*price)["currency"].is_string())
                return nullptr;
            // Copies just the two fields that are used, so anything else in a price entry is
            // dropped.
            prices[price.key()] = {{"price", (*price)["price"]}, {"currency", (*price)["currency"]}};
        }
    }
    auto consumable = entry.find("consumable");
    // Absent means not consumable, but a value of another type is refused and not guessed at.
    if (consumable != entry.end() && !consumable->is_boolean()) return nullptr;
    // Builds a fresh entry with all five fields present. Without a title the product is shown
    // under its identifier.
    return {{"productIdentifier", id},
            {"title", text("title").empty() ? id : text("title")},
            {"description", text("description")},
            {"consumable", consumable != entry.end() && consumable->get<bool>()},
            {"prices", std::move(prices)}};
}

// "<name>.unreadable", else the first of "<name>.unreadable-2", "-3", ...
// that is free: a second damaged copy never replaces the first one kept.
std::string freeRecoveryName(const Files& files, const std::string& name) {
    std::string candidate = name + ".unreadable";
    // A name taken by a link counts as used, so the recovery copy is not written through it.
    for (int copy = 2; files.exists(candidate, Directory::Documents) || files.isLink(candidate); ++copy)
        candidate = name + ".unreadable-" + std::to_string(copy);
    return candidate;
}

}  // namespace

// An empty text stands for a signature that could not be made, so the transaction is still
// delivered with the field present.
std::string signReceipt(const std::string& privateKeyPem, const std::string& originalJson) {
    return signWithPrivateKey(privateKeyPem, originalJson).value_or("");
}

// The text is part of the default record file's name, so changing one would leave earlier
// purchases behind in the old file.
const char* storeName(TargetStore kind) {
    switch (kind) {
        case TargetStore::Apple: return "apple";
        case TargetStore::Google: return "google";
        case TargetStore::Amazon: return "amazon";
        case TargetStore::Microsoft: return "microsoft";
    }
    // Reached just by a value outside the enum, since the switch covers the four stores.
    return "google";
}

Store::Store(Runtime& runtime, const Files& files, Alerts* alerts, StoreParams params)
    : runtime_(runtime),
      files_(files),
      alerts_(alerts),
      params_(std::move(params)),
      record_(files, params_.recordFile.empty() ? defaultRecordFile(params_.kind) : params_.recordFile),
      alive_(std::make_shared<bool>(true)) {
    // The three loads finish before the first call can arrive. None of them throws on a missing
    // file: each leaves a usable starting state, with the problem noted or printed.
    loadSigningKey();
    loadCatalogue();
    loadRecord();
}

void Store::loadSigningKey() {
    // A key given in the parameters wins, and the key file is neither read nor written in that
    // case.
    signingKey_ = params_.signingKey;
    if (signingKey_.empty()) {
        ReadResult read = files_.read(kKeyFile, Directory::Documents);
        // Signing an empty text is the test that the stored key decodes. A file that can be read
        // but holds something else fails here and is replaced.
        if (read.ok() && signWithPrivateKey(read.contents, "")) {
            signingKey_ = read.contents;
        } else if (auto pair = makeSigningKeyPair()) {
            // First use (or a key that no longer decodes, kept aside first).
            if (read.status != ReadResult::Status::Absent) {
                std::fprintf(stderr, "WARNING : store signing key \"%s\" does not decode; a new one is made\n", kKeyFile);
                // Moved away before the new key is saved, because that save uses the same file
                // name.
                keepKeyAside(read);
            }
            // Kept once it has signed something: until then a later start
            // may as well make its own.
            signingKey_ = pair->privatePem;
            signingKeyUnsaved_ = true;
        }
    }
    // The public half, derived again from the private key.
    publicKey_.clear();
    // Deriving it from whichever key was chosen keeps the two halves matched. If no key could be
    // made, both stay empty.
    if (!signingKey_.empty()) publicKey_ = publicKeyOf(signingKey_).value_or("");
}

// Called by transaction() ahead of each signature. It writes a newly made key once, and returns at
// once for a key that came from the file or the parameters.
void Store::saveSigningKeyBeforeItSigns() {
    if (!signingKeyUnsaved_) return;
    // Cleared before the write, so a failure is reported once and not tried again on every
    // transaction. The key in memory stays in use for this run.
    signingKeyUnsaved_ = false;
    if (!files_.write(kKeyFile, signingKey_, Directory::Documents))
        std::fprintf(stderr, "WARNING : store signing key \"%s\" could not be saved\n", kKeyFile);
}

// Moves the key file (a link itself, never what it points at) to a free
// recovery name; a copy of what was read when it cannot be moved.
void Store::keepKeyAside(const ReadResult& read) {
    const std::string recovery = freeRecoveryName(files_, kKeyFile);
    std::error_code code;
    // The error code form of rename reports a failure instead of throwing, which lets the fallback
    // below run.
    std::filesystem::rename(files_.pathFor(kKeyFile), files_.pathFor(recovery), code);
    if (code) files_.write(recovery, read.contents, Directory::Documents);
}

Store::~Store() = default;

// A missing, unreadable or malformed file sets catalogueProblem_, which makes canMakePurchases()
// false outside a scripted override. A single bad product is skipped with a warning and the others
// remain for sale.
void Store::loadCatalogue() {
    catalogue_ = nlohmann::json::object();
    ReadResult read = files_.read(params_.catalogueFile, Directory::Resource);
    if (!read.ok()) {
        catalogueProblem_ = "store catalogue \"" + params_.catalogueFile + "\" " +
                            (read.status == ReadResult::Status::Absent ? "is missing" : "cannot be read: " + read.error);
    } else if (JsonDecodeResult decoded = decodeJson(read.contents);
               !decoded.value || !decoded.value->contains("products") || !(*decoded.value)["products"].is_array()) {
        catalogueProblem_ = "store catalogue \"" + params_.catalogueFile + "\" is malformed" +
                            (decoded.value ? std::string() : ": " + decoded.error);
    } else {
        for (const auto& entry : (*decoded.value)["products"]) {
            nlohmann::json product = validCatalogueEntry(entry);
            if (product.is_null()) {
                std::fprintf(stderr, "WARNING : store catalogue: skipped a malformed product %s\n",
                             encodeJson(entry).substr(0, 120).c_str());
                continue;
            }
            // Copied out now, because the entry is moved into the catalogue two lines below.
            const std::string id = product["productIdentifier"];
            // A repeated identifier replaces the earlier entry but keeps its place, so the order
            // list has no duplicates.
            if (!catalogue_.contains(id)) catalogueOrder_.push_back(id);
            catalogue_[id] = std::move(product);
        }
        // Leaves past the warning at the end, which both failure branches share.
        return;
    }
    std::fprintf(stderr, "WARNING : %s\n", catalogueProblem_.c_str());
}

// The record is taken as a whole or not at all. If the third purchase is malformed, the two
// already read are dropped as well and numbering starts again at 1.
void Store::loadRecord() {
    nlohmann::json record = record_.load(nlohmann::json::object());
    try {
        nextTransaction_ = record.value("nextTransaction", std::uint64_t{1});
        for (const auto& entry : record.value("purchases", nlohmann::json::array())) {
            Purchase purchase;
            // Both identifiers are required: at() throws when one is missing. The fields below
            // have defaults, but value() still throws if one has the wrong type.
            purchase.productId = entry.at("productIdentifier").get<std::string>();
            purchase.transactionId = entry.at("transactionIdentifier").get<std::string>();
            purchase.date = entry.value("date", "");
            purchase.consumable = entry.value("consumable", false);
            purchase.consumed = entry.value("consumed", false);
            purchase.finished = entry.value("finished", false);
            purchases_.push_back(std::move(purchase));
        }
    } catch (const nlohmann::json::exception& problem) {
        record_.reject(problem.what());
        // Entries before the bad one are already in the list, so it must be emptied here.
        purchases_.clear();
        nextTransaction_ = 1;
    }
}

// Writes the full list with the next transaction number. completePurchase() and consume() change
// memory first, call this, and undo their change when it returns false.
bool Store::saveRecord() {
    nlohmann::json list = nlohmann::json::array();
    for (const Purchase& purchase : purchases_) {
        list.push_back({{"productIdentifier", purchase.productId},
                        {"transactionIdentifier", purchase.transactionId},
                        {"date", purchase.date},
                        {"consumable", purchase.consumable},
                        {"consumed", purchase.consumed},
                        {"finished", purchase.finished}});
    }
    return record_.save({{"store", name()}, {"nextTransaction", nextTransaction_}, {"purchases", std::move(list)}});
}

bool Store::canMakePurchases() const {
    // The override counts in scripted mode and only once set, so a scripted "false" differs from
    // no script at all.
    if (params_.mode == NativeMode::Scripted && scriptedCanPurchase_) return *scriptedCanPurchase_;
    // Selling needs prices to show and a record that can be written, since a purchase that cannot
    // be saved fails.
    return catalogueProblem_.empty() && record_.writable();
}

std::vector<std::string> Store::problems() const {
    std::vector<std::string> list;
    if (!catalogueProblem_.empty()) list.push_back(catalogueProblem_);
    if (!record_.problem().empty()) list.push_back(record_.problem());
    return list;
}

// Runs a task later, provided the store still exists. Tasks may therefore capture this: the
// destructor drops the one strong reference and lock() then fails.
void Store::post(std::function<void()> task) {
    std::weak_ptr<bool> alive = alive_;
    runtime_.post([alive, task = std::move(task)] {
        if (alive.lock()) task();
    });
}

void Store::deliver(nlohmann::json transaction) {
    // The listener is read when the task runs and not when it is posted, so it is called after the
    // purchase call has returned, and a listener replaced meanwhile gets the event.
    post([this, transaction = std::move(transaction)] {
        if (listener_) listener_({{"name", "storeTransaction"}, {"transaction", transaction}});
    });
}

void Store::init(StoreTransactionListener listener) {
    calls_.push_back({"init", {{"storeName", name()}}});
    // Replaced on every init, even when the redelivery below is skipped.
    listener_ = std::move(listener);
    // Once per run: a second init (after a refused purchase) must not hand
    // the same unfinished purchase out twice.
    if (redelivered_) return;
    redelivered_ = true;
    for (const Purchase& purchase : purchases_) {
        // A purchase the game has not finished, perhaps because it closed too early, is handed out
        // again on the next run. One already consumed is left out even if it was not finished.
        if (!purchase.finished && !purchase.consumed)
            deliver(transaction(transaction_state::kPurchased, purchase.productId, purchase.transactionId));
    }
}

// --- products ---

const nlohmann::json* Store::catalogueEntry(const std::string& productId) const {
    // The pointer goes into catalogue_ and holds as long as that is not changed, which happens
    // just in loadCatalogue(). Null means the product is unknown.
    auto found = catalogue_.find(productId);
    return found == catalogue_.end() ? nullptr : &*found;
}

bool Store::isConsumable(const std::string& productId) const {
    const nlohmann::json* entry = catalogueEntry(productId);
    // An unknown product counts as not consumable.
    return entry && entry->value("consumable", false);
}

std::string Store::localizedPrice(double amount, const std::string& currency) const {
    std::string number = fmt::format("{:.2f}", amount);
    if (usesDecimalComma(params_.locale)) std::replace(number.begin(), number.end(), '.', ',');
    if (currency == "USD") return "$" + number;
    if (currency == "BRL") return "R$ " + number;
    if (currency == "GBP") return "\u00a3" + number;
    if (currency == "EUR") return number + " \u20ac";
    // Other currencies show their code after the number, as in "4.90 CAD".
    return number + " " + currency;
}

// Builds the product in the form of the chosen store, or null for an unknown one, which
// loadProducts() sorts into the invalid list.
nlohmann::json Store::productRecord(const std::string& productId) const {
    const nlohmann::json* entry = catalogueEntry(productId);
    if (!entry) return nullptr;
    const nlohmann::json prices = entry->value("prices", nlohmann::json::object());
    const std::string country = countryOf(params_.locale);
    // The price for the locale's country comes first, then "default". With neither, the empty
    // object leads to an amount of 0 and the currency "USD".
    nlohmann::json price = prices.contains(country) ? prices[country] : prices.value("default", nlohmann::json::object());
    const double amount = price.value("price", 0.0);
    const std::string currency = price.value("currency", "USD");

    nlohmann::json product = {{"productIdentifier", productId},
                              {"title", entry->value("title", productId)},
                              {"description", entry->value("description", "")},
                              {"localizedPrice", localizedPrice(amount, currency)}};
    switch (params_.kind) {
        case TargetStore::Apple:
            product["price"] = amount;
            // For the locale "pt_BR" and BRL this is "pt_BR@currency=BRL".
            product["priceLocale"] = params_.locale + "@currency=" + currency;
            break;
        case TargetStore::Google:
            // Millionths of the currency unit: 4.99 becomes 4990000. Rounding matters because a
            // decimal price is not exact in binary, and plain truncation could lose one millionth.
            product["priceAmountMicros"] = static_cast<std::int64_t>(std::llround(amount * 1000000.0));
            product["priceCurrencyCode"] = currency;
            break;
        case TargetStore::Amazon:
        case TargetStore::Microsoft:
            product["price"] = amount;
            break;
    }
    return product;
}

void Store::loadProducts(const std::vector<std::string>& productIds, StoreProductsListener listener) {
    calls_.push_back({"loadProducts", {{"productIds", productIds}}});
    nlohmann::json products = nlohmann::json::array();
    nlohmann::json invalid = nlohmann::json::array();
    for (const std::string& id : productIds) {
        // Looked up during the call, so the results keep the order asked for and an identifier
        // given twice is answered twice.
        nlohmann::json product = productRecord(id);
        if (product.is_null()) {
            invalid.push_back(id);
        } else {
            products.push_back(std::move(product));
        }
    }
    // Without a listener the call is still logged, but nothing is posted.
    if (!listener) return;
    // The listener and both lists are moved into the task, so it does not depend on the caller's
    // data.
    post([listener = std::move(listener), products = std::move(products), invalid = std::move(invalid)] {
        listener({{"name", "productList"}, {"products", products}, {"invalidProducts", invalid}});
    });
}

// --- transactions ---

std::string Store::now() const { return formatTime("%Y-%m-%d %H:%M:%S", runtime_.wallSeconds()); }

// Builds the record that every purchase, restore, consumption and failure shares. The date is the
// moment of delivery, not that of the original purchase.
nlohmann::json Store::transaction(const char* state, const std::string& productId, const std::string& transactionId) {
    nlohmann::json record = {{"state", state},
                             {"productIdentifier", productId},
                             {"transactionIdentifier", transactionId},
                             {"date", now()},
                             {"isError", false},
                             {"errorType", 0},
                             {"errorString", ""}};
    // The same text goes into "originalJson" and under the signature. Encoding it a second time
    // could give different bytes, and the signature would then not match.
    const std::string receipt = encodeJson({{"productId", productId}, {"orderId", transactionId}});
    record["originalJson"] = receipt;
    // A new key is written before its first signature leaves the store. Otherwise the next run
    // could make another key, and this signature would no longer fit the public one.
    saveSigningKeyBeforeItSigns();
    record["signature"] = signReceipt(signingKey_, receipt);
    // Adds the fields of each store. The tokens are derived from the transaction id, so the same
    // purchase gets the same token whenever it is reported again.
    switch (params_.kind) {
        case TargetStore::Google:
            record["purchaseToken"] = "token." + transactionId;
            break;
        case TargetStore::Amazon:
            record["requestId"] = "request." + transactionId;
            record["userId"] = "desktop-user";
            record["purchaseToken"] = "token." + transactionId;
            break;
        case TargetStore::Apple:
            record["receipt"] = receipt;
            break;
        case TargetStore::Microsoft:
            break;
    }
    return record;
}

nlohmann::json Store::failure(const char* state, const std::string& productId, int errorType, std::string errorString) {
    // Goes through transaction(), so a failure has the same fields and is signed too, with an
    // empty transaction id. finishTransaction() ignores such a record because of that empty id.
    nlohmann::json record = transaction(state, productId, "");
    record["isError"] = true;
    record["errorType"] = errorType;
    record["errorString"] = std::move(errorString);
    return record;
}

// A consumed purchase stays in the list as history but no longer counts as owned.
bool Store::owns(const std::string& productId) const {
    return std::any_of(purchases_.begin(), purchases_.end(),
                       [&](const Purchase& purchase) { return purchase.productId == productId && !purchase.consumed; });
}

void Store::purchase(const std::string& productId) {
    calls_.push_back({"purchase", {{"productId", productId}}});
    const bool google = params_.kind == TargetStore::Google;
    // Checked before anything else, so an unknown product neither opens a prompt nor uses up a
    // scripted outcome.
    if (!catalogueEntry(productId)) {
        deliver(failure(transaction_state::kFailed, productId, google ? google_billing::kItemUnavailable : 0,
                        "Product not available: " + productId));
        return;
    }
    // Google refuses to sell what is still owned (a consumable not consumed yet).
    if (google && owns(productId)) {
        deliver(failure(transaction_state::kFailed, productId, google_billing::kItemAlreadyOwned, "Item already owned"));
        return;
    }
    if (params_.mode == NativeMode::Scripted) {
        // Scripted outcomes are used in order, one per purchase that gets this far. When none are
        // left, the purchase succeeds.
        PurchaseOutcome outcome = script_.empty() ? PurchaseOutcome::buy() : script_.front();
        if (!script_.empty()) script_.pop_front();
        settle(productId, outcome);  // the transaction itself arrives later
        return;
    }
    askToBuy(productId);
}

// Treated as an ordinary purchase, so the log holds two entries for it, this one and the one from
// purchase().
void Store::purchaseSubscription(const std::string& productId) {
    calls_.push_back({"purchaseSubscription", {{"productId", productId}}});
    purchase(productId);
}

void Store::askToBuy(const std::string& productId) {
    // Without a way to ask, the purchase fails instead of going through unconfirmed.
    if (!alerts_) {
        deliver(failure(transaction_state::kFailed, productId, 0, "No way to confirm the purchase"));
        return;
    }
    // Cannot be null here, since purchase() has already found the product in the catalogue.
    const nlohmann::json product = productRecord(productId);
    const std::string message = fmt::format("Confirm purchase of '{}' for {}?", product.value("title", productId),
                                            product.value("localizedPrice", ""));
    std::weak_ptr<bool> alive = alive_;
    alerts_->show(kConfirmTitle, message, {"Buy", "Cancel"},
                  [this, alive, productId](const AlertAnswer& answer) {
                      // The prompt may be answered after the store is gone, so this is checked
                      // before a member is used.
                      if (!alive.lock()) return;
                      // Index 1 is "Buy". The other button and a dismissed alert both cancel.
                      settle(productId, !answer.cancelled && answer.index == 1 ? PurchaseOutcome::buy()
                                                                               : PurchaseOutcome::cancel());
                  });
}

// The common end of the scripted and the confirmed way: each outcome leads to exactly one posted
// transaction event.
void Store::settle(const std::string& productId, const PurchaseOutcome& outcome) {
    const bool google = params_.kind == TargetStore::Google;
    switch (outcome.kind) {
        case PurchaseOutcome::Kind::Buy:
            completePurchase(productId);
            return;
        case PurchaseOutcome::Kind::Cancel:
            deliver(failure(transaction_state::kCancelled, productId, google ? google_billing::kUserCancelled : 0,
                            "The purchase was cancelled"));
            return;
        case PurchaseOutcome::Kind::Fail:
            // The code and text come from the script unchanged, whichever store is simulated.
            deliver(failure(transaction_state::kFailed, productId, outcome.errorType, outcome.errorString));
            return;
    }
}

// The purchase counts only once it is on disk: a failed write is a failed
// purchase, never a purchase that restore would forget.
void Store::completePurchase(const std::string& productId) {
    const bool consumable = isConsumable(productId);
    // Buying a lasting product again returns the existing transaction id and adds no record.
    // Consumables skip this, so each purchase of one gets an entry of its own.
    if (!consumable && owns(productId)) {
        auto owned = std::find_if(purchases_.begin(), purchases_.end(),
                                  [&](const Purchase& p) { return p.productId == productId && !p.consumed; });
        deliver(transaction(transaction_state::kPurchased, productId, owned->transactionId));
        return;
    }
    // Number 42 gives an id ending in ".00000042". The counter is saved with the purchases, so ids
    // go on after a restart. The entry starts unfinished, which makes init() hand it out again on
    // a later run until finishTransaction() is called.
    Purchase purchase{productId, fmt::format("{}.{:08d}", name(), nextTransaction_), now(), consumable, false, false};
    ++nextTransaction_;
    purchases_.push_back(purchase);
    if (!saveRecord()) {
        // Takes back the entry just added. The counter is not set back, so the failed number is
        // skipped and not given to another purchase.
        purchases_.pop_back();
        deliver(failure(transaction_state::kFailed, productId, 0, "The purchase could not be recorded: " + record_.problem()));
        return;
    }
    deliver(transaction(transaction_state::kPurchased, productId, purchase.transactionId));
}

// Posts one event per purchase that still counts, and none at all when there is nothing to
// restore.
void Store::restore() {
    calls_.push_back({"restore", nlohmann::json::object()});
    for (const Purchase& purchase : purchases_) {
        if (purchase.consumed) continue;
        // Only Google reports consumables the player has not used up yet.
        if (purchase.consumable && params_.kind != TargetStore::Google) continue;
        nlohmann::json restored = transaction(transaction_state::kRestored, purchase.productId, purchase.transactionId);
        // The restored record keeps the first transaction's id and adds its saved date, because
        // "date" holds the time of the restore.
        restored["originalTransactionIdentifier"] = purchase.transactionId;
        restored["originalDate"] = purchase.date;
        deliver(std::move(restored));
    }
}

// The pointer goes into the purchase vector and is invalid once a purchase is added or removed, so
// use it at once. Null means no match.
Store::Purchase* Store::findPurchase(const std::string& transactionId) {
    auto found = std::find_if(purchases_.begin(), purchases_.end(),
                              [&](const Purchase& purchase) { return purchase.transactionId == transactionId; });
    return found == purchases_.end() ? nullptr : &*found;
}

void Store::consume(const std::string& productId) {
    calls_.push_back({"consume", {{"productId", productId}}});
    // One call uses up one purchase, the first that fits. Lasting products do not match and are
    // answered as not owned.
    auto owned = std::find_if(purchases_.begin(), purchases_.end(), [&](const Purchase& purchase) {
        return purchase.productId == productId && purchase.consumable && !purchase.consumed;
    });
    if (owned == purchases_.end()) {
        // The state stays "consumed" for a failed consumption; the error fields tell it from a
        // real one.
        deliver(failure(transaction_state::kConsumed, productId,
                        params_.kind == TargetStore::Google ? google_billing::kItemNotOwned : 0, "Item not owned"));
        return;
    }
    // Set before saving because saveRecord() writes what is in memory. If the write fails it is
    // set back, so the player keeps the item.
    owned->consumed = true;
    const std::string transactionId = owned->transactionId;
    if (!saveRecord()) {
        owned->consumed = false;
        deliver(failure(transaction_state::kConsumed, productId, 0, "The consumption could not be recorded"));
        return;
    }
    deliver(transaction(transaction_state::kConsumed, productId, transactionId));
}

void Store::finishTransaction(const nlohmann::json& transaction) {
    calls_.push_back({"finishTransaction", {{"transaction", transaction}}});
    const std::string transactionId = transaction.value("transactionIdentifier", "");
    // Failed and cancelled transactions carry an empty id and match nothing.
    Purchase* purchase = transactionId.empty() ? nullptr : findPurchase(transactionId);
    // Finishing the same purchase twice changes nothing and does not write the file again.
    if (!purchase || purchase->finished) return;
    purchase->finished = true;
    // Outside Google a finished consumable is used up: it can be bought again
    // and is never restored.
    if (purchase->consumable && params_.kind != TargetStore::Google) purchase->consumed = true;
    saveRecord();
}

std::vector<std::string> Store::ownedProducts() const {
    std::vector<std::string> owned;
    for (const Purchase& purchase : purchases_) {
        // Outside Google a consumable can be bought again before it is finished, which leaves two
        // open entries. The product is listed once, in the place of its first purchase.
        if (!purchase.consumed && std::find(owned.begin(), owned.end(), purchase.productId) == owned.end())
            owned.push_back(purchase.productId);
    }
    return owned;
}

}  // namespace platform::vendors
