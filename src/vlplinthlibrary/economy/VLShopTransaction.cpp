// VLShopTransaction: store module choice, online product list, purchases,
// restores and the transaction listener (see the header).
#include "vlplinthlibrary/economy/VLShopTransaction.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "platform/native/Alerts.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/analytics/VLAppTracker.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/economy/VLDummyStore.h"
#include "vlplinthlibrary/economy/VLEconomyServices.h"
#include "vlplinthlibrary/economy/VLGrantedTransactions.h"
#include "vlplinthlibrary/economy/VLPlatformStore.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"

namespace vl {

using nlohmann::json;

namespace {

// Carries a purchase from the choice of a store module to the decision that its transaction may be
// finished. init() has to succeed first, since it installs the module and the listener through
// which store events reach onTransaction(). A purchased or restored event goes through complete(),
// which announces it, asks the notification listeners for a grant and returns whether to finish.
// Some unfinished events wait in ungranted_ or unsaved_ and enter onTransaction() again through
// deliverUngranted() or retryUnsaved(). Prices arrive separately through loadOnlineProducts() and
// are read back when a purchase is logged.
const char* const kStoresWithPurchases[] = {"apple", "google", "amazon", "microsoft"};

// Numbers come back as their JSON text, so an id sent as 42 reads "42". An absent field and one of
// another type both give an empty string, which callers treat as not there.
std::string text(const json& record, const char* field) {
    auto found = record.find(field);
    if (found == record.end()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number()) return found->dump();
    return {};
}

// Also reads prices sent as strings: "4.99" gives 4.99, while "$4.99" makes stod throw and gives
// nullopt, as an absent field does.
std::optional<double> number(const json& record, const char* field) {
    auto found = record.find(field);
    if (found == record.end()) return std::nullopt;
    if (found->is_number()) return found->get<double>();
    if (found->is_string()) {
        try {
            return std::stod(found->get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

}  // namespace

VLShopTransaction::VLShopTransaction(Context& context) : context_(context), timers_(context) {}

// The checks for several stores and for none run before the debug choice, so a debug build also
// needs the selector to name one store.
std::optional<std::string> VLShopTransaction::storeModulePath(const VLStoreFlags& store, bool debug, bool debugStoreBuilt) {
    VLConfigSelectorByStore selector(store);
    if (selector.getMultipleStoresDetected()) throw Error("ERROR : VLShopTransaction - Multiple stores enabled!");
    if (!selector.getCurrentStore()) throw Error("ERROR : VLShopTransaction - No stores enabled!");
    // All three conditions must hold; with one of them false, a build set to google gets
    // VLPluginWrappers.VLGoogleIAPv3.
    if (debugStoreBuilt && debug && store.isSet("dummystore")) return "VLPluginWrappers.VLDummyStore";
    const std::string& current = *selector.getCurrentStore();
    if (current == "google") return "VLPluginWrappers.VLGoogleIAPv3";
    if (current == "amazon") return "VLNatives.VLAmazonIAP";
    if (current == "microsoft") return "VLNatives.VLWindowsPhoneIAP";
    return std::nullopt;  // apple: the platform's own service
}

// Gives an empty string without a configuration or a selected store; comparisons with store names
// then fail, so callers need no separate check.
std::string VLShopTransaction::currentStore() const {
    const auto* root = context_.find<VLConfigRoot>();
    if (!root || !root->store) return {};
    VLConfigSelectorByStore selector(*root->store);
    return selector.getCurrentStore().value_or("");
}

void VLShopTransaction::init() {
    const auto* root = context_.find<VLConfigRoot>();
    if (!root || !root->store) throw Error("ERROR : VLShopTransaction - VLStore not found!");
    // Stays outside the try block, so the errors for no store or several keep their own text
    // instead of becoming the general load failure.
    std::optional<std::string> path = storeModulePath(*root->store, root->configVL.debug, kDebugStoreBuilt);
    std::shared_ptr<StoreModule> module;
    try {
        if (path) {
            module = context_.get<VLRequire>().require(root->configVL.libPath + *path).as<StoreModule>();
        } else {
            module = std::make_shared<VLPlatformStore>(context_);
        }
    } catch (const Error&) {
        module = nullptr;
    }
    if (!module) throw Error("ERROR : VLShopTransaction - Failed to load store module!");
    // Replaced only after a successful load: a failed one throws above and leaves the earlier
    // module in place. It is set before the module's own init() so that an event delivered during
    // that call finds a module to finish it with.
    module_ = module;
    const std::string store = currentStore();
    // The listener holds a bare this, so the module must not call it once this object is gone.
    safeCall(context_, [&] { module_->init(store, [this](const json& event) { onTransaction(event); }); });
}

// Goes by the configured store name alone; it does not ask whether a module is loaded or can make
// purchases now.
bool VLShopTransaction::isIAPEnabled() const {
    const std::string store = currentStore();
    for (const char* name : kStoresWithPurchases)
        if (store == name) return true;
    return false;
}

// --- online products ---

void VLShopTransaction::loadOnlineProducts(const std::vector<std::string>& productIds) {
    // A request made while another is running is dropped, not queued; the caller has to ask again.
    if (loading_ || !module_) return;
    if (productIds.empty()) {
        context_.get<VLLogger>().printLine("Warning :: VLProducts :: Trying to load online IAP with empty list");
        return;
    }
    // Set before the module is called, because an answer given inside loadProducts() clears it;
    // set afterwards, it would block requests until the time-out.
    loading_ = true;
    // A store that never answers must not block every later request.
    timers_.startTimer("loadingProducts", kLoadingTimeoutMs, [this](const TimerFiring&) { loading_ = false; }, false);
    module_->loadProducts(productIds, [this](const json& answer) { onProducts(answer); });
}

// An answer that comes after the time-out is still taken, as nothing here tests loading_.
void VLShopTransaction::onProducts(const json& answer) {
    loading_ = false;
    timers_.stopTimer("loadingProducts");
    std::map<std::string, json> list;
    const json products = answer.is_object() ? answer.value("products", json::array()) : json::array();
    for (const json& record : products) {
        if (!record.is_object()) continue;
        const std::string id = text(record, "productIdentifier");
        if (id.empty()) continue;
        json online = json::object();
        for (const char* field : {"productIdentifier", "title", "description", "price", "localizedPrice",
                                  "priceAmountMicros", "priceCurrencyCode", "priceLocale"}) {
            if (record.contains(field)) online[field] = record[field];
        }
        // For a repeated id the last record wins.
        list[id] = std::move(online);
    }
    // An answer without one usable record leaves the earlier list standing and posts nothing.
    if (list.empty()) return;
    // Replaces the whole list rather than merging, so ids absent from this answer lose their
    // price.
    online_ = std::move(list);
    context_.get<VLNotification>().notify(kNotificationLoadedOnlineProducts);
}

// Returns nullopt for an unlisted product and for a store other than google and apple. A returned
// PriceInfo can still lack either field, so callers test both.
std::optional<PriceInfo> VLShopTransaction::getPriceInfo(const std::string& productId) const {
    if (!online_) return std::nullopt;
    auto found = online_->find(productId);
    if (found == online_->end()) return std::nullopt;
    const json& entry = found->second;
    const std::string store = currentStore();
    if (store == "google") {
        PriceInfo info;
        // Micros are millionths of the currency unit: 4990000 becomes 4.99.
        if (auto micros = number(entry, "priceAmountMicros")) info.price = *micros / 1000000.0;
        if (std::string code = text(entry, "priceCurrencyCode"); !code.empty()) info.currencyCode = code;
        return info;
    }
    if (store == "apple") {
        PriceInfo info;
        info.price = number(entry, "price");
        const std::string locale = text(entry, "priceLocale");
        const size_t at = locale.find("currency=");
        std::string code;
        if (at != std::string::npos) {
            // Skips the 9 characters of "currency=" and takes letters up to the first other
            // character. For "en_US@currency=USD", at is 6, reading starts at 15 and gives "USD".
            for (size_t i = at + 9; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
                code += locale[i];
        }
        // A missing code is reported but the price is still returned; logRevenue() then skips the
        // product, because it needs both.
        if (code.empty()) {
            sendErrorMessage(context_, fmt::format("Failed to find currencyCode in '{}' for product '{}'",
                                                   locale.empty() ? "nil" : locale, productId));
        } else {
            info.currencyCode = code;
        }
        return info;
    }
    return std::nullopt;
}

// --- purchases and restores ---

void VLShopTransaction::purchaseProductById(const std::string& productId, bool isSubscription) {
    // Gives grants still waiting for the disk another chance to be finished before the store is
    // asked for a new purchase.
    retryUnsaved();
    if (module_ && module_->canMakePurchases()) {
        if (isSubscription && module_->offersPurchaseSubscription()) {
            module_->purchaseSubscription({productId});
        } else {
            module_->purchase({productId});
        }
        return;
    }
    refuse("VLShopTransaction Unavailable Purchase Description");
}

void VLShopTransaction::restorePurchases() {
    retryUnsaved();
    if (module_ && module_->canMakePurchases()) {
        module_->restore();
        return;
    }
    refuse("VLShopTransaction Unavailable Restore Description");
}

void VLShopTransaction::refuse(const char* descriptionKey) {
    showAlert(context_, translate(context_, "VLShopTransaction Alert Title"), translate(context_, descriptionKey),
              {translate(context_, "VLShopTransaction Confirm")});
    // Posted before init(), which can throw, so that listeners hear of the cancellation either
    // way.
    context_.get<VLNotification>().notify(kNotificationTransactionCancelled);
    // Loads the module afresh for the next attempt; the refused one is not repeated.
    init();
}

void VLShopTransaction::consumePurchase(const std::string& productId) {
    if (module_ && module_->offersConsumePurchase()) {
        module_->consumePurchase(productId);
    } else {
        // Without a consume call no "consumed" event is expected to clear the activity indicator,
        // so it is cleared here.
        setActivityIndicator(context_, false);
    }
}

// --- transactions ---

void VLShopTransaction::onTransaction(const json& event) {
    const json transaction = event.is_object() ? event.value("transaction", json::object()) : json::object();
    const std::string state = text(transaction, "state");
    const bool isError = transaction.value("isError", false);
    const auto* device = context_.find<VLDevices>();
    // Only purchased and restored transactions can be held back; the other states carry no grant
    // and are finished at once.
    bool finish = true;
    if (state == "purchased" || state == "restored") {
        // Reset here because complete() can return early without setting it, and a value left from
        // the previous event would queue this one wrongly.
        unanswered_ = false;
        // logAsRestore_ changes only how the transaction is logged; complete() reads the state
        // itself to decide about the grant.
        finish = complete(transaction, state == "restored" || logAsRestore_);
        if (unanswered_) remember(ungranted_, event);
        const std::string id = VLGrantedTransactions::idOf(transaction);
        // Picks out the event whose grant is held in memory but not yet on disk. One without an id
        // cannot be looked up and is not kept.
        if (!finish && !id.empty() && granted().wasGranted(id) && !granted().isOnDisk(id)) remember(unsaved_, event);
    } else if (state == "failed" && ((device && device->ios) || currentStore() == "google")) {
        // Started before showFailure(), which returns without an alert for a user's cancellation:
        // the notification goes out in that case too.
        timers_.startTimer(100, [this](const TimerFiring&) {
            context_.get<VLNotification>().notify(kNotificationTransactionCancelled);
        }, false);
        showFailure(transaction);
    } else if (state == "cancelled" || isError) {
        context_.get<VLNotification>().notify(kNotificationTransactionCancelled);
    } else if (state == "consumed") {
        setActivityIndicator(context_, false);
    }
    if (finish && module_) module_->finishTransaction(transaction);
}

// Compares the whole event, so the same delivery arriving twice is kept, and later handled, once.
void VLShopTransaction::remember(std::vector<json>& list, const json& event) {
    if (std::find(list.begin(), list.end(), event) == list.end()) list.push_back(event);
}

void VLShopTransaction::showFailure(const json& transaction) {
    const bool google = currentStore() == "google";
    // Stays empty without a readable errorType; it then equals neither google code and the general
    // alert is shown.
    const auto code = number(transaction, "errorType");
    if (google && code == kGoogleUserCancelled) return;
    if (google && code == kGoogleAlreadyOwned) {
        showAlert(context_, translate(context_, "VLShopTransaction AlreadyOwned Title"),
                  translate(context_, "VLShopTransaction AlreadyOwned Description"),
                  {translate(context_, "VLShopTransaction Confirm")});
        return;
    }
    showAlert(context_, translate(context_, "VLShopTransaction Failed"), text(transaction, "errorString"),
              {translate(context_, "VLShopTransaction Confirm")});
}

// Answers false for an unknown product or before the products are configured, so complete() then
// treats the item as non-consumable.
bool VLShopTransaction::isConsumable(const std::string& productId) {
    auto* products = context_.find<VLProducts>();
    if (!products || !products->hasConfiguration()) return false;
    ProductPtr product = products->getProductForId(productId);
    return product && product->consumable;
}

bool VLShopTransaction::complete(const json& transaction, bool isRestore) {
    const std::string productId = text(transaction, "productIdentifier");
    // Taken from the state and not from isRestore, which logAsRestore_ can make true for a real
    // purchase.
    const bool restored = text(transaction, "state") == "restored";
    auto& granted = context_.get<VLGrantedTransactions>();
    const std::string transactionId = VLGrantedTransactions::idOf(transaction);
    const bool consumable = isConsumable(productId);
    // A restore hands out again what was bought, by design: the shop's own
    // rules for items already owned answer it. A purchase and a consumable
    // are granted once.
    if (granted.wasGranted(transactionId) && (!restored || consumable))
        return finishGrantedAgain(productId, transactionId, consumable);
    if (restored && consumable) {
        // Paid but never granted: the store delivers it again as a purchase.
        sendErrorMessage(context_, "VLShopTransaction: a restored consumable '" + productId +
                                       "' is not granted; left unfinished for the store's purchase delivery");
        return false;
    }
    // A transaction delivered again before it was finished was announced already.
    const std::string announcement = transactionId.empty() ? transaction.dump() : transactionId;
    if (announced_.insert(announcement).second) announce(productId, isRestore);
    // The shop answers true once it granted the purchase (or knowingly
    // granted nothing, for an item already owned) and false for a store id it
    // cannot grant or a grant not on disk yet. Without a true answer (no
    // listener yet, as at a start before the shop is loaded) the transaction
    // stays unfinished, so the store hands it out again.
    granted.beginGrant(transactionId);
    bool answered = false;
    bool refused = false;
    // Answers that are not booleans are ignored, and one false outweighs every true. Answers true,
    // null, false set both flags: the transaction is not done, but it does not count as unanswered
    // either.
    for (const json& answer : context_.get<VLNotification>().notify(kNotificationTransactionComplete, productId)) {
        if (!answer.is_boolean()) continue;
        (answer.get<bool>() ? answered : refused) = true;
    }
    // Closes what beginGrant() opened, on refusal as well, so the notification has to stay between
    // the two calls.
    const bool onDisk = granted.endGrant(answered && !refused);
    const bool done = answered && !refused && onDisk;
    // A refusal leaves this false: the event is then not put in ungranted_ and waits for the
    // store's own redelivery.
    unanswered_ = !answered && !refused;
    if (unanswered_)
        sendErrorMessage(context_, "VLShopTransaction: nothing granted the purchase of '" + productId +
                                       "'; left unfinished for the next delivery");
    // Forgotten only when done. Until then the key stays, so that a redelivery is not logged
    // twice; afterwards a new restore of the same item is announced again.
    if (done) announced_.erase(announcement);
    return done;
}

void VLShopTransaction::announce(const std::string& productId, bool isRestore) {
    json parameters = {{"product_id", productId}, {"vl_purchase_restore", isRestore}};
    if (auto* shop = context_.find<VLShop>(); shop && shop->getLastIAPRequestId())
        parameters["vl_iap_id"] = *shop->getLastIAPRequestId();
    if (auto info = getPriceInfo(productId)) {
        if (info->price) parameters["vl_price"] = *info->price;
        if (info->currencyCode) parameters["vl_currency_code"] = *info->currencyCode;
    }
    // A purchase logged as a restore, through logAsRestore_, therefore sends no revenue either.
    if (!isRestore) logRevenue(productId, parameters);
    safeCall(context_, [&] {
        if (auto* analytics = context_.find<VLAnalytics>()) analytics->logEvent("vl_iap_purchase", parameters);
    });
    context_.get<VLNotification>().notify(kNotificationTransactionVerified, json::array({productId, isRestore}));
}

bool VLShopTransaction::finishGrantedAgain(const std::string& productId, const std::string& transactionId,
                                           bool consumable) {
    // A save is tried only when the grant is not on disk. If it fails, the false result lets
    // onTransaction() keep the event in unsaved_.
    if (!granted().isOnDisk(transactionId) && !granted().saveAwaiting()) {
        sendErrorMessage(context_, "VLShopTransaction: the grant of " + transactionId + " for '" + productId +
                                       "' is not on disk yet; left unfinished");
        return false;
    }
    sendErrorMessage(context_, "VLShopTransaction: the transaction " + transactionId + " for '" + productId +
                                   "' was granted before; finished without a second grant");
    // A pack granted before its consumption (a start killed in between) is
    // used up now, so that it can be bought again.
    if (consumable) consumePurchase(productId);
    return true;
}

VLGrantedTransactions& VLShopTransaction::granted() { return context_.get<VLGrantedTransactions>(); }

void VLShopTransaction::deliverUngranted() {
    // Moved out before the loop because onTransaction() can append to ungranted_ while it runs. An
    // event that is again unanswered waits there for the next call instead of looping here.
    std::vector<json> waiting = std::move(ungranted_);
    ungranted_.clear();
    for (const json& event : waiting) onTransaction(event);
    retryUnsaved();
}

void VLShopTransaction::retryUnsaved() {
    std::vector<json> waiting = std::move(unsaved_);
    // A moved-from vector has unspecified contents; clearing makes it surely empty before events
    // are added again.
    unsaved_.clear();
    for (const json& event : waiting) onTransaction(event);
}

void VLShopTransaction::logRevenue(const std::string& productId, const json& parameters) {
    if (!online_) return;
    auto info = getPriceInfo(productId);
    // Revenue needs both an amount and a currency, so a product with only one of them is not
    // reported.
    if (!info || !info->price || !info->currencyCode) return;
    const double price = *info->price;
    const std::string currency = *info->currencyCode;
    // Each tracker has its own try block, so a failure in the first does not keep the purchase
    // from the second.
    try {
        if (auto* tracker = context_.find<VLAppTracker>()) tracker->logPurchase(productId, price, currency);
    } catch (const std::exception& error) {
        sendErrorMessage(context_, fmt::format("Could't log purchase on AppsFlyer: {}", error.what()));
    }
    auto* analytics = context_.find<VLAnalytics>();
    if (!analytics) return;
    try {
        analytics->sendPurchaseHit(productId, price, currency);
    } catch (const std::exception& error) {
        sendErrorMessage(context_, fmt::format("Could't log purchase on GA: {}", error.what()));
    }
    safeCall(context_, [&] { analytics->logPurchase(productId, price, currency, parameters); });
}

}  // namespace vl
