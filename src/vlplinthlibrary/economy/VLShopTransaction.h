// VLShopTransaction: the one link between the shop and the build's store.
// It picks the store module of the current store (the debug store instead,
// in a build made with it and with the debug flags set), keeps the online
// product list with the store's prices, starts purchases and restores, turns
// every store transaction into notifications for the shop, shows the
// store's failures in alerts, logs completed purchases and their revenue,
// and finishes every transaction it handled. A completed transaction is
// finished only once a listener granted it (or knowingly granted nothing);
// one that the shop does not recognise, or that nothing answered, stays
// unfinished, so the store delivers it again later; one that nothing
// answered is handed to the shop again once it listens, and one whose grant
// could not be saved yet is handled again at the next purchase or restore. A
// transaction granted once (the id its receipt signs, kept by
// VLGrantedTransactions) is finished again without a second grant, a
// consumable also consumed; a consumable is never granted on restore. A
// transaction delivered again before it was finished is logged once. A product-list request that gets no answer is given up after
// a time-out, so that a later request can run.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/economy/VLStoreModule.h"

namespace vl {

class Context;
class VLGrantedTransactions;
struct VLStoreFlags;

inline constexpr const char* kNotificationTransactionComplete = "NotificationTransactionComplete";
inline constexpr const char* kNotificationTransactionCancelled = "NotificationTransactionCancelled";
inline constexpr const char* kNotificationLoadedOnlineProducts = "NotificationLoadedOnlineProducts";
inline constexpr const char* kNotificationTransactionVerified = "kNotificationTransactionVerified";

struct PriceInfo {
    std::optional<double> price;
    std::optional<std::string> currencyCode;
};

class VLShopTransaction {
public:
    static constexpr double kLoadingTimeoutMs = 15000;
    static constexpr int kGoogleAlreadyOwned = 7;
    static constexpr int kGoogleUserCancelled = -1005;

    explicit VLShopTransaction(Context& context);

    // The module path of the store module for these flags ("apple" has none:
    // the platform's own service); a vl::Error for no store or several.
    static std::optional<std::string> storeModulePath(const VLStoreFlags& store, bool debug, bool debugStoreBuilt);

    // Chooses and initialises the store module; run when the module loads and
    // again after a refused purchase or restore.
    void init();
    void loadOnlineProducts(const std::vector<std::string>& productIds);
    const std::optional<std::map<std::string, nlohmann::json>>& getOnlineProductsList() const { return online_; }
    void purchaseProductById(const std::string& productId, bool isSubscription = false);
    void restorePurchases();
    bool isIAPEnabled() const;
    void consumePurchase(const std::string& productId);
    void setLogAsRestore(bool isRestore) { logAsRestore_ = isRestore; }
    std::optional<PriceInfo> getPriceInfo(const std::string& productId) const;

    // Hands the completed transactions that nothing answered (the store
    // delivered them before the shop listened) to the listeners again.
    void deliverUngranted();

    StoreModule* storeModule() const { return module_.get(); }
    bool isLoadingProducts() const { return loading_; }

private:
    void onTransaction(const nlohmann::json& event);
    void onProducts(const nlohmann::json& answer);
    // False when the shop could not grant the transaction (leave it unfinished).
    bool complete(const nlohmann::json& transaction, bool isRestore);
    // Logs a completed transaction and posts kNotificationTransactionVerified.
    void announce(const std::string& productId, bool isRestore);
    // A transaction granted before: finished (a consumable also consumed)
    // once its grant is on disk, never granted again.
    bool finishGrantedAgain(const std::string& productId, const std::string& transactionId, bool consumable);
    bool isConsumable(const std::string& productId);
    VLGrantedTransactions& granted();
    // Handles again the transactions granted while their save failed.
    void retryUnsaved();
    static void remember(std::vector<nlohmann::json>& list, const nlohmann::json& event);
    void logRevenue(const std::string& productId, const nlohmann::json& parameters);
    void refuse(const char* descriptionKey);
    void showFailure(const nlohmann::json& transaction);
    std::string currentStore() const;

    Context& context_;
    std::shared_ptr<StoreModule> module_;
    bool logAsRestore_ = false;
    bool loading_ = false;
    std::optional<std::map<std::string, nlohmann::json>> online_;
    // Store events of completed transactions nothing answered, still unfinished.
    std::vector<nlohmann::json> ungranted_;
    // Store events granted in memory whose save has not reached the disk yet.
    std::vector<nlohmann::json> unsaved_;
    // Completed transactions announced (logged) and not finished yet.
    std::set<std::string> announced_;
    bool unanswered_ = false;  // set by complete() when no listener answered
    VLTimerControls timers_;
};

}  // namespace vl
