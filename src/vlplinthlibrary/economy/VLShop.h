// VLShop: the purchase flow every screen calls. It buys catalogue products
// with credits or through the store (VLShopTransaction), refuses a
// non-consumable already owned, offers a store or credits purchase by alert
// when credits are short, sells and refunds for credits, restores earlier
// store purchases (restore mode, 10 s), grants completed store transactions,
// guards the interface with the activity indicator while the store is busy,
// and reports every outcome through the shop notifications below. A
// notification's payload is {name, productId} of the product (null when
// there is none); listeners that recognise products by identity read the
// record itself from announcedProduct() while the notification is delivered.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/economy/VLProductRecord.h"

namespace vl {

class Context;

inline constexpr const char* kNotificationDidBuy = "ShopNotificationDidBuy";
inline constexpr const char* kNotificationDidNotBuy = "ShopNotificationDidNotBuy";
inline constexpr const char* kNotificationProductNotAvailable = "ShopNotificationProductNotAvailable";
inline constexpr const char* kNotificationWillBuyIAP = "ShopNotificationWillBuyIAP";
inline constexpr const char* kNotificationDidSell = "ShopNotificationDidSell";
inline constexpr const char* kNotificationDidRefund = "ShopNotificationDidRefund";

class VLShop {
public:
    static constexpr double kLoadingProductsTimeoutMs = 15000;
    static constexpr double kPurchaseTimeoutMs = 90000;
    static constexpr double kRestoreModeMs = 10000;

    explicit VLShop(Context& context);
    ~VLShop();
    VLShop(const VLShop&) = delete;
    VLShop& operator=(const VLShop&) = delete;

    // Listens to the store transactions and asks for the online product list.
    void init();

    // `offerIAP` names the product offered from the store when credits are short.
    void buy(const ProductPtr& product, bool isIAP = false, const std::optional<std::string>& offerIAP = {},
             const std::optional<std::string>& offerMSG = {}, bool dontBlockInterface = false);
    void restore();
    void displayIAPOffer(const ProductPtr& product, const std::optional<std::string>& message = {},
                         const std::optional<std::string>& title = {});
    void displayCreditsOffer(const ProductPtr& product, const std::optional<std::string>& message = {},
                             const std::optional<std::string>& title = {},
                             const std::optional<std::string>& offerIAP = {},
                             const std::optional<std::string>& offerMSG = {});
    // Grants the product's credits: no charge, count, notification or analytics.
    void unlockProduct(const Product& product);
    void buyWithCredits(const ProductPtr& product, const std::optional<std::string>& offerIAP = {},
                        const std::optional<std::string>& offerMSG = {});
    void buyWithIAP(const ProductPtr& product, bool dontBlockInterface = false);
    void sellWithCredits(const ProductPtr& product);
    void refundWithCredits(const ProductPtr& product);
    void logIAPPurchase(const std::string& productId, bool isRestore);
    // The store's price text; nothing before the online list (which it then asks for).
    std::optional<std::string> getLocalizedIAPPrice(const std::string& productId);
    std::optional<double> getLocalizedIAPPriceValue(const Product& product) const;
    const std::optional<std::string>& getLastIAPRequestId() const { return lastIAPRequestId_; }

    bool isRestoreMode() const { return restoreMode_; }
    // The product of the shop notification being delivered now, else null.
    const ProductPtr& announcedProduct() const { return announced_; }

private:
    void post(const char* signal, const ProductPtr& product);
    void notAvailable(const ProductPtr& product);
    void requestFromStore(const ProductPtr& product, bool dontBlockInterface);
    nlohmann::json onTransactionComplete(const std::string& productId);
    void onTransactionCancelled();
    void onOnlineProducts();
    void setRestoreMode(bool on);
    void creditKeys(nlohmann::json& parameters, const std::optional<CreditList>& list, double sign) const;
    std::string newRequestId();
    bool storeFlag(const char* name) const;

    Context& context_;
    bool restoreMode_ = false;
    ProductPtr lastProduct_;
    std::optional<std::string> lastIAPRequestId_;
    ProductPtr announced_;
    VLTimerControls timers_;
    std::vector<NotificationToken> tokens_;
};

}  // namespace vl
