// VLDummyStore: a store simulated inside the program for debug builds. Every
// answer comes on a timer of 250 to 750 ms (plus 2000 ms for a product
// list); a purchase asks the player in an alert "Buy" / "Cancel" between an
// application-suspend and -resume event, as a real store's sheet would. Its
// restore reports every non-consumable its product lists have held since
// init, bought or not, as a test store restoring an account would. The module exists
// only when the build was made with the debug store (kDebugStoreBuilt);
// VLShopTransaction never picks it otherwise, whatever the run-time flags.
#pragma once

#include <map>
#include <string>

#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/economy/VLStoreModule.h"

namespace vl {

#ifdef PV_DEBUG_STORE
inline constexpr bool kDebugStoreBuilt = true;
#else
inline constexpr bool kDebugStoreBuilt = false;
#endif

class VLDummyStore : public StoreModule {
public:
    explicit VLDummyStore(Context& context);

    // Debug configuration and the "dummystore" flag of VLStore.
    bool canMakePurchases() override;
    nlohmann::json init(const std::string& storeName, TransactionListener listener) override;
    void loadProducts(const std::vector<std::string>& productIds, ProductsListener listener) override;
    void purchase(const std::vector<std::string>& productIds) override;
    void restore() override;
    void finishTransaction(const nlohmann::json&) override {}

    // The fake store record of one id.
    static nlohmann::json productRecord(const std::string& productId);

private:
    double answerDelay();
    void answer(const char* state, const std::string& productId);

    Context& context_;
    std::map<std::string, bool> recorded_;  // store id -> consumable
    TransactionListener listener_;
    VLTimerControls timers_;
};

}  // namespace vl
