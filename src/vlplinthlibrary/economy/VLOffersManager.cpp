// VLOffersManager: offers in priority order on shared clocks (see the header).
#include "vlplinthlibrary/economy/VLOffersManager.h"

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

std::shared_ptr<VLOffersManager> VLOffersManager::create(Context& context, OffersManagerConfig config) {
    return std::make_shared<VLOffersManager>(context, std::move(config));
}

// The clocks are created and started before the loop because each offer receives this same clocks_
// object. Without a notificationsPrefix the constructor throws before it has built anything.
VLOffersManager::VLOffersManager(Context& context, OffersManagerConfig config) : config_(std::move(config)) {
    if (config_.clock.notificationsPrefix.empty())
        throw Error("ERROR : VLOffersManager : new - the clocks need a notificationsPrefix");
    clocks_ = VLRealWorldClocks::create(context, config_.clock);
    clocks_->gameObjectStart();
    // A listed id without a configuration is passed over, and a configuration that the list does
    // not name gets no offer. With priorities a, b and configurations for b and c, just b is
    // built.
    for (const std::string& id : config_.offersPriority) {
        auto found = config_.offersConfig.find(id);
        if (found == config_.offersConfig.end()) continue;
        offers_[id] = VLOffer::create(context, {clocks_, config_.clock.notificationsPrefix, config_.saveFilename, id, found->second});
    }
    clocks_->update();  // each running showing gets its first update
}

// Walks offersPriority rather than offers_, whose keys are sorted by id, so the answer keeps the
// priority order. Each offer is updated before active() is read, so the answer reflects the state
// at this call.
std::vector<std::shared_ptr<VLOffer>> VLOffersManager::checkForActiveOffers() {
    std::vector<std::shared_ptr<VLOffer>> active;
    for (const std::string& id : config_.offersPriority) {
        auto found = offers_.find(id);
        if (found == offers_.end()) continue;
        found->second->update();
        if (found->second->active()) active.push_back(found->second);
    }
    return active;
}

}  // namespace vl
