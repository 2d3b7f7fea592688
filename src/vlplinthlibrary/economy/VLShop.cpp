// VLShop: the purchase flow (see the header).
#include "vlplinthlibrary/economy/VLShop.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLEconomyServices.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShopTransaction.h"

namespace vl {

using nlohmann::json;

// Takes a product from request to outcome and announces the result through post(). buy() routes it
// either to credits, which settle within the call, or to the store, which answers later through
// the notifications registered in init(). While a store request is open, named timers stand in for
// an answer that does not come, and lastProduct_ holds a purchase waiting for the online product
// list. Completed store transactions are granted in onTransactionComplete, whose answer says
// whether the grant was saved. init() therefore has to run before store answers can reach the
// shop.
VLShop::VLShop(Context& context) : context_(context), timers_(context) {}

// The registered callbacks capture this, so they are deregistered before the shop goes away. find
// is used because the notification center may no longer be there.
VLShop::~VLShop() {
    if (auto* center = context_.find<VLNotification>())
        for (const auto& token : tokens_) center->deregister(token);
}

// Answers false when there is no configuration root or no store section, so callers need no check
// of their own.
bool VLShop::storeFlag(const char* name) const {
    const auto* root = context_.find<VLConfigRoot>();
    return root && root->store && root->store->isSet(name);
}

void VLShop::init() {
    auto& center = context_.get<VLNotification>();
    // This listener returns a value: true when the transaction is dealt with, false when the grant
    // did not succeed. A payload that is not a string becomes an empty product id.
    tokens_.push_back(center.registerAnswering(kNotificationTransactionComplete, [this](VLNotification&, const json& id) {
        return onTransactionComplete(id.is_string() ? id.get<std::string>() : std::string());
    }));
    tokens_.push_back(center.registerListener(kNotificationTransactionCancelled,
                                              [this](VLNotification&, const json&) { onTransactionCancelled(); }));
    tokens_.push_back(center.registerListener(kNotificationLoadedOnlineProducts,
                                              [this](VLNotification&, const json&) { onOnlineProducts(); }));
    tokens_.push_back(center.registerListener(kNotificationTransactionVerified, [this](VLNotification&, const json& p) {
        // Expects a pair of product id and restore flag, such as ["gold_pack", true]. Other shapes
        // are ignored, and a second element that is not a boolean counts as false.
        if (p.is_array() && p.size() == 2 && p[0].is_string()) logIAPPurchase(p[0], p[1].is_boolean() && p[1].get<bool>());
    }));
    auto& transactions = context_.get<VLShopTransaction>();
    // Requested after the listeners are registered, so that the answer finds them in place.
    transactions.loadOnlineProducts(context_.get<VLProducts>().getIAPProductsList());
    // Purchases the store handed over before the shop listened are granted now.
    transactions.deliverUngranted();
}

void VLShop::post(const char* signal, const ProductPtr& product) {
    // A listener may start another shop action that posts in turn. If product A's listener causes
    // a post for B, announced_ is B during the inner delivery and A again for A's remaining
    // listeners.
    ProductPtr previous = announced_;
    announced_ = product;
    json payload = product ? json{{"name", product->name}} : json();
    if (product && product->productId) payload["productId"] = *product->productId;
    context_.get<VLNotification>().notify(signal, payload);
    announced_ = previous;
}

// --- buying ---

void VLShop::buy(const ProductPtr& product, bool isIAP, const std::optional<std::string>& offerIAP,
                 const std::optional<std::string>& offerMSG, bool dontBlockInterface) {
    if (!product) {
        notAvailable(nullptr);
        return;
    }
    // Consumables skip the ownership test, so they can be bought repeatedly.
    if (!product->consumable && product->alreadyBoughtProduct()) {
        showAlert(context_, translate(context_, "VLShop Already Bougth Title"),
                  translate(context_, "VLShop Already Bougth Description"), {translate(context_, "VLShop Confirm")});
        post(kNotificationDidNotBuy, product);
        return;
    }
    // isIAP forces the store. Otherwise a product with a chargeCredits list is bought with credits
    // even if it also has a store id, and one without that list goes to the store if it has an id.
    // A product with neither takes the credits path at no charge.
    if (isIAP || (!product->chargeCredits && product->productId)) {
        buyWithIAP(product, dontBlockInterface);
    } else {
        buyWithCredits(product, offerIAP, offerMSG);
    }
}

void VLShop::notAvailable(const ProductPtr& product) {
    setActivityIndicator(context_, false);
    // The notification is posted from the alert's callback, not right away. The captured pointer
    // keeps the product alive until then.
    showAlert(context_, translate(context_, "VLShop Error"), translate(context_, "VLShop Not Available"),
              {translate(context_, "VLShop Confirm")},
              [this, product](int) { post(kNotificationProductNotAvailable, product); });
}

std::string VLShop::newRequestId() {
    const auto* devices = context_.find<VLDevices>();
    // Without device information, or on a simulator, a fixed label takes the place of the device
    // model in the id.
    const std::string device = !devices || devices->simulator ? "<SIMULATOR>" : devices->model;
    return generateUniqueString(device, context_.runtime().wallSeconds(), context_.random());
}

void VLShop::buyWithIAP(const ProductPtr& product, bool dontBlockInterface) {
    auto& transactions = context_.get<VLShopTransaction>();
    // The tests run left to right, so the product is known to be non-null before its id is read.
    if (!product || !product->productId || !transactions.isIAPEnabled()) {
        notAvailable(product);
        return;
    }
    const std::string& id = *product->productId;
    // Posted before the online list is consulted, so listeners may see this followed by a
    // product-not-available notification.
    post(kNotificationWillBuyIAP, product);
    auto* analytics = context_.find<VLAnalytics>();
    if (analytics) analytics->sendEventHit("VL-In App Purchase", "Request", id);
    // Each pass through here makes a new id, including the one started by onOnlineProducts, so
    // getLastIAPRequestId() gives that of the latest request.
    lastIAPRequestId_ = newRequestId();
    json parameters = {{"product_id", id}, {"vl_iap_id", *lastIAPRequestId_}};
    creditKeys(parameters, product->purchaseCredits, 1);
    creditKeys(parameters, product->extraCredits, 1);
    // Price and currency are added only when known, so the analytics event may lack either key.
    if (auto info = transactions.getPriceInfo(id)) {
        if (info->price) parameters["vl_price"] = *info->price;
        if (info->currencyCode) parameters["vl_currency_code"] = *info->currencyCode;
    }
    if (analytics) analytics->logEvent("vl_iap_request", parameters);

    const bool bypass = storeFlag("bypassOnlineProducts");
    const auto& online = transactions.getOnlineProductsList();
    if (!online && !bypass) {
        // Parks the product until the list arrives. onOnlineProducts picks it up and calls
        // buyWithIAP again from the top.
        lastProduct_ = product;
        transactions.loadOnlineProducts(context_.get<VLProducts>().getIAPProductsList());
        timers_.startTimer("loadingProductsTimer", kLoadingProductsTimeoutMs, [this](const TimerFiring&) {
            // Emptying lastProduct_ on timeout means that a list arriving after the 15 seconds
            // does not start a purchase the user was already told is unavailable.
            ProductPtr waiting = std::move(lastProduct_);
            lastProduct_ = nullptr;
            notAvailable(waiting);
        }, false);
    } else if (bypass || online->count(id)) {
        transactions.purchaseProductById(id, product->subscription);
        // After 90 seconds this frees the interface and reports no purchase, but it does not
        // cancel the store's transaction. A completion that arrives later is still granted by
        // onTransactionComplete.
        timers_.startTimer("purchaseTransactionTimer", kPurchaseTimeoutMs, [this, product](const TimerFiring&) {
            setActivityIndicator(context_, false);
            post(kNotificationDidNotBuy, product);
        }, false);
    } else {
        notAvailable(product);
        return;
    }
    // Reached when the list is being loaded or the purchase was sent; the unavailable case has
    // returned already. The indicator is released by the timers above or by the store's answers.
    if (!dontBlockInterface) setActivityIndicator(context_, true);
}

void VLShop::creditKeys(json& parameters, const std::optional<CreditList>& list, double sign) const {
    if (!list) return;
    auto& credits = context_.get<VLCredits>();
    for (const CreditAmount& credit : *list) {
        // With a balance of 50 coins and a quantity of 20, a sign of 1 gives current_coins 50 and
        // delta_coins 20, and a sign of -1 gives delta_coins -20.
        parameters["current_" + credit.name] = credits.getCredits(credit.name);
        parameters["delta_" + credit.name] = sign * credit.quantity.value_or(0);
    }
}

void VLShop::buyWithCredits(const ProductPtr& product, const std::optional<std::string>& offerIAP,
                            const std::optional<std::string>& offerMSG) {
    if (!product) return;
    auto& products = context_.get<VLProducts>();
    if (!product->hasEnoughChargedCredits()) {
        // Without offerIAP the product itself is offered from the store. A name that is not in the
        // catalogue gives null, which leads to the plain alert below.
        ProductPtr offered = offerIAP ? products.getProduct(*offerIAP) : product;
        if (offered && offered->productId && context_.get<VLShopTransaction>().isIAPEnabled()) {
            displayIAPOffer(offered, offerMSG);
        } else {
            showAlert(context_, translate(context_, "VLShop Alert Title"),
                      translate(context_, "VLShop No Credits Description"), {translate(context_, "VLShop Confirm")});
            post(kNotificationDidNotBuy, product);
        }
        return;
    }
    // The parameters are collected before buyProduct changes anything, so they hold the balances
    // and the count from before the purchase. A first purchase is logged with purchaseCount 0.
    json parameters = {{"product_name", product->name}};
    creditKeys(parameters, product->purchaseCredits, 1);
    creditKeys(parameters, product->extraCredits, 1);
    creditKeys(parameters, product->chargeCredits, -1);
    parameters["purchaseCount"] = product->getPurchaseCount();
    products.buyProduct(*product);
    auto* analytics = context_.find<VLAnalytics>();
    if (analytics && !product->disableAnalytics) {
        // Covers both a missing and an empty charge list, which also keeps front() from being
        // called on an empty one.
        const bool free = !product->chargeCredits || product->chargeCredits->empty();
        const CreditAmount first = free ? CreditAmount{"Free", 0.0} : product->chargeCredits->front();
        analytics->sendEventHit("VL-Product", first.name, product->name, first.quantity.value_or(0));
    }
    post(kNotificationDidBuy, product);
    if (analytics) analytics->logEvent("vl_virtual_purchase", parameters);
}

void VLShop::displayIAPOffer(const ProductPtr& product, const std::optional<std::string>& message,
                             const std::optional<std::string>& title) {
    const std::string label = product && product->productId ? *product->productId : std::string();
    showAlert(context_, title.value_or(translate(context_, "VLShop Alert Title")),
              message.value_or(translate(context_, "VLShop Offer iAP Description")),
              {translate(context_, "VLShop Offer Later"), translate(context_, "VLShop Offer Confirm")},
              [this, product, label](int button) {
                  auto* analytics = context_.find<VLAnalytics>();
                  // Buttons are numbered from 1 in the order of the labels, so 1 is later and 2 is
                  // confirm. Another value does nothing and posts nothing.
                  if (button == 1) {
                      if (analytics) analytics->sendEventHit("VL-IAP Offer", "Refused", label);
                      post(kNotificationDidNotBuy, product);
                  } else if (button == 2) {
                      if (analytics) analytics->sendEventHit("VL-IAP Offer", "Accepted", label);
                      buyWithIAP(product, false);
                  }
              });
}

void VLShop::displayCreditsOffer(const ProductPtr& product, const std::optional<std::string>& message,
                                 const std::optional<std::string>& title, const std::optional<std::string>& offerIAP,
                                 const std::optional<std::string>& offerMSG) {
    // The offer arguments are captured by value because the callback runs once the alert is
    // answered, when the caller's references may be gone.
    showAlert(context_, title.value_or(translate(context_, "VLShop Offer Credits Title")),
              message.value_or(translate(context_, "VLShop Offer Credits Description")),
              {translate(context_, "VLShop Offer Later"), translate(context_, "VLShop Offer Confirm")},
              [this, product, offerIAP, offerMSG](int button) {
                  auto* analytics = context_.find<VLAnalytics>();
                  const std::string name = product ? product->name : std::string();
                  if (button == 1) {
                      if (analytics) analytics->sendEventHit("VL-Credits Offer", "Refuse", name);
                      post(kNotificationDidNotBuy, product);
                  } else if (button == 2) {
                      if (analytics) analytics->sendEventHit("VL-Credits Offer", "Accept", name);
                      // Accepting can lead to a further alert: if credits are still short,
                      // buyWithCredits offers offerIAP from the store. With a null product it
                      // returns without a notification.
                      buyWithCredits(product, offerIAP, offerMSG);
                  }
              });
}

void VLShop::unlockProduct(const Product& product) { context_.get<VLProducts>().purchaseCreditsForProduct(product); }

void VLShop::sellWithCredits(const ProductPtr& product) {
    // Returns silently when the purchased credits are not there, so no sale is announced.
    if (!product || !product->hasPurchasedCredits()) return;
    context_.get<VLProducts>().sellProduct(*product);
    post(kNotificationDidSell, product);
}

void VLShop::refundWithCredits(const ProductPtr& product) {
    // Stricter than selling: the extra credits must be there as well as the purchased ones.
    if (!product || !product->hasPurchasedCredits() || !product->hasExtraCredits()) return;
    context_.get<VLProducts>().refundProduct(*product);
    post(kNotificationDidRefund, product);
}

// --- store answers ---

json VLShop::onTransactionComplete(const std::string& productId) {
    // Stopped first, so the 90-second timeout cannot report a failed purchase once the store has
    // answered.
    timers_.stopTimer("purchaseTransactionTimer");
    auto& products = context_.get<VLProducts>();
    ProductPtr product = products.getProductForId(productId);
    if (!product) {
        setActivityIndicator(context_, false);
        sendErrorMessage(context_, "ERROR : VLShop : transactionComplete - product for id " + productId + " not found!");
        return false;
    }
    const bool windowsPhone = storeFlag("microsoft");
    bool saved = true;
    // A repeat is refused only for a non-consumable with a non-zero count that has limitRestore
    // set or runs with the "microsoft" flag. With a count of 1 and neither of these, a restore
    // grants the credits again. A refused repeat leaves saved true, so the transaction is still
    // answered as done.
    if (product->consumable || product->getPurchaseCount() == 0 || (!product->limitRestore && !windowsPhone)) {
        saved = products.buyProduct(*product, true);
        // Posted whether or not the save succeeded, because the credits are already in memory.
        post(kNotificationDidBuy, product);
    } else {
        context_.get<VLLogger>().printLine("VLShop :: WARNING :: Purchasing non consumable item more than once");
    }
    if (!saved) {
        // Granted in memory only (the failed save is reported and tried
        // again): the store must deliver the transaction again, so it is
        // neither finished nor consumed yet.
        setActivityIndicator(context_, false);
        return false;
    }
    // Reached only when the grant was saved or refused as a repeat, so a purchase that could not
    // be saved is not consumed.
    if (product->consumable) {
        context_.get<VLShopTransaction>().consumePurchase(productId);
    } else {
        setActivityIndicator(context_, false);
    }
    return true;
}

void VLShop::onTransactionCancelled() {
    timers_.stopTimer("purchaseTransactionTimer");
    setActivityIndicator(context_, false);
    // The cancel signal is handled without a product, so listeners get a null payload and
    // announcedProduct() is null.
    post(kNotificationDidNotBuy, nullptr);
}

void VLShop::onOnlineProducts() {
    timers_.stopTimer("loadingProductsTimer");
    // The list also arrives when no purchase is waiting, for example after the request made in
    // init().
    if (!lastProduct_) return;
    // Cleared before the call because buyWithIAP may park the product again. Clearing it
    // afterwards would lose that one.
    ProductPtr waiting = std::move(lastProduct_);
    lastProduct_ = nullptr;
    buyWithIAP(waiting, false);
}

void VLShop::logIAPPurchase(const std::string& productId, bool isRestore) {
    if (auto* analytics = context_.find<VLAnalytics>()) {
        // Restores and purchases differ in the first hit only; the "VL-Product" hit is the same
        // for both.
        analytics->sendMultipleHits({{"VL-In App Purchase", {{isRestore ? "Restore" : "Purchase", {{"label", productId}}}}},
                                     {"VL-Product", {{"IAP", {{"label", productId}}}}}});
    }
}

// --- restore ---

void VLShop::restore() {
    // A second request is ignored while the mode is on, so it neither asks the store again nor
    // extends the running 10 seconds.
    if (restoreMode_) return;
    context_.get<VLShopTransaction>().restorePurchases();
    setRestoreMode(true);
    if (auto* analytics = context_.find<VLAnalytics>()) analytics->logEvent("vl_restore_purchases");
    // The mode ends on time alone, whether or not the store has delivered anything.
    timers_.startTimer("restoreMode", kRestoreModeMs, [this](const TimerFiring&) { setRestoreMode(false); }, false);
}

// Keeps the flag, the activity indicator and the transaction logging in step, so the mode should
// be changed through here and not by setting restoreMode_.
void VLShop::setRestoreMode(bool on) {
    restoreMode_ = on;
    setActivityIndicator(context_, on);
    context_.get<VLShopTransaction>().setLogAsRestore(on);
}

// --- prices ---

std::optional<std::string> VLShop::getLocalizedIAPPrice(const std::string& productId) {
    if (productId.empty()) return std::nullopt;
    auto& transactions = context_.get<VLShopTransaction>();
    const auto& online = transactions.getOnlineProductsList();
    // The call does not wait for the list it requests. The caller gets nothing now and has to ask
    // again once the list is there.
    if (!online) {
        transactions.loadOnlineProducts(context_.get<VLProducts>().getIAPProductsList());
        return std::nullopt;
    }
    auto found = online->find(productId);
    if (found == online->end()) return std::nullopt;
    auto price = found->second.find("localizedPrice");
    // An entry without the price text, or with one that is not a string, is treated like an
    // unknown product.
    if (price == found->second.end() || !price->is_string()) return std::nullopt;
    return price->get<std::string>();
}

std::optional<double> VLShop::getLocalizedIAPPriceValue(const Product& product) const {
    if (!product.productId) return std::nullopt;
    const auto& online = context_.get<VLShopTransaction>().getOnlineProductsList();
    // Unlike getLocalizedIAPPrice, this does not request a missing list.
    if (!online) return std::nullopt;
    auto found = online->find(*product.productId);
    if (found == online->end()) return std::nullopt;
    const json& entry = found->second;
    if (storeFlag("apple") && entry.contains("price") && entry["price"].is_number()) return entry["price"].get<double>();
    // This price is in millionths of the currency unit: 4990000 becomes 4.99. It may come as a
    // number or as text, and both are handled.
    if (storeFlag("google") && entry.contains("priceAmountMicros")) {
        const json& micros = entry["priceAmountMicros"];
        if (micros.is_number()) return micros.get<double>() / 1000000.0;
        if (micros.is_string()) {
            // std::stod throws on text that does not start with a number or is out of range. The
            // catch lets such a price fall through to the empty result.
            try {
                return std::stod(micros.get<std::string>()) / 1000000.0;
            } catch (const std::exception&) {
            }
        }
    }
    return std::nullopt;
}

}  // namespace vl
