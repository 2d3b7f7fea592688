// VLGoogleIAPv3: the Google store's module over the platform's billing
// service. One purchase at a time: while one is under way a second is
// dropped; any transaction event ends the wait, and so does a time-out, so
// that a purchase the store never answers cannot block later ones.
#pragma once

#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/economy/VLPlatformStore.h"

namespace vl {

class VLGoogleIAPv3 : public VLPlatformStore {
public:
    static constexpr double kBusyTimeoutMs = 90000;  // the shop's purchase time-out

    explicit VLGoogleIAPv3(Context& context);

    bool canMakePurchases() override { return true; }
    void purchase(const std::vector<std::string>& productIds) override;
    void purchaseSubscription(const std::vector<std::string>& productIds) override;
    // A one-id list.
    void consumePurchase(const std::string& productId) override;
    bool isBusy() const { return busy_; }

protected:
    void onTransaction(const nlohmann::json& event) override;

private:
    // False while busy; asserts the one-id list.
    bool begin(const std::vector<std::string>& productIds);

    bool busy_ = false;
    VLTimerControls timers_;
};

}  // namespace vl
