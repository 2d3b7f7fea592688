// VLOffer: one timed offer. It starts when its conditions and triggers hold
// and either its version is new or `delay` hours have passed since it last
// ended; a showing runs `duration` hours on a wall-clock clock (shared
// VLRealWorldClocks, saved, so it survives restarts), may sell a discount
// product during its first hours, and ends when its time is up, when its
// conditions fail or when its product is bought (unless keepActiveAfterBuy).
// Showings and purchases are kept per offer id in the offers' file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/GameObjectSeam.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/economy/VLProductRecord.h"

namespace vl {

class Context;
class VLOffer;
class VLRealWorldClocks;

inline constexpr const char* kVLOfferUpdatedNotification = "kVLOfferUpdatedNotification";
inline constexpr const char* kVLOfferStopedNotification = "kVLOfferStopedNotification";

struct OfferDiscount {
    nlohmann::json value;  // handed out unchanged
    ProductPtr product;    // sold instead of the offer's product while the discount runs
    double duration = 0;   // hours from the start of the showing
};

struct OfferConfig {
    using Predicate = std::function<bool(const VLOffer&)>;
    using Hook = std::function<void(VLOffer&)>;
    std::vector<Predicate> conditions;  // to start and to go on running
    std::vector<Predicate> triggers;    // also, to start
    nlohmann::json version;
    double delay = 0;     // hours from the last end to the next start, same version
    double duration = 0;  // hours of one showing
    ProductPtr product;
    std::optional<OfferDiscount> discount;
    bool keepActiveAfterBuy = false;
    Hook onStart, onStop, onDidBuy;
};

struct OfferParams {
    std::shared_ptr<VLRealWorldClocks> realWorldClocks;
    SignalPath notificationsPrefix;  // the clocks' prefix
    std::string saveFilename;
    std::string offerId;
    OfferConfig offerConfig;
};

struct OfferDiscountState {
    nlohmann::json value;
    ProductPtr product;
    bool active = false;
    std::optional<double> remainingTime;  // ms; nothing once the discount is over
};

class VLOffer : public std::enable_shared_from_this<VLOffer> {
public:
    static constexpr double kHourSeconds = 3600;

    // A started offer.
    static std::shared_ptr<VLOffer> create(Context& context, OfferParams params);
    VLOffer(Context& context, OfferParams params);
    ~VLOffer();

    void stopOffer();
    void startOffer();
    void update(std::optional<double> elapsedSeconds = std::nullopt);
    // Updates, then asks the shop for the offered product.
    void buy();
    std::optional<OfferDiscountState> getDiscount() const;
    const ProductPtr& getProduct() const { return config_.product; }
    const ProductPtr& getOfferedProduct() const;
    const nlohmann::json& getCurrentVersion() const { return config_.version; }
    std::optional<nlohmann::json> getLastVersionPurchased() const;

    const std::string& offerId() const { return offerId_; }
    bool active() const { return active_; }
    bool discountActive() const { return discountActive_; }
    std::optional<double> discountRemainingTime() const { return discountRemainingTime_; }
    double remainingSeconds() const { return remainingSeconds_; }
    const nlohmann::json& saveData() const { return saveData_; }

private:
    bool allHold(const std::vector<OfferConfig::Predicate>& predicates) const;
    void onClock(const nlohmann::json& payload);
    void onPurchase();
    void save();
    void registerListeners();
    void deregisterListeners();

    Context& context_;
    std::string offerId_;
    OfferConfig config_;
    std::string saveFilename_;
    SignalPath prefix_;
    std::shared_ptr<VLRealWorldClocks> clocks_;
    nlohmann::json saveData_ = nlohmann::json::object();
    bool active_ = false;
    bool discountActive_ = false;
    std::optional<double> discountRemainingTime_;
    double remainingSeconds_ = 0;
    VLTimerControls timers_;
    GameObjectSeam life_;
};

}  // namespace vl
