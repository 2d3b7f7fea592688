// VLAdsMoreGames: more-games networks (see the header).
#include "vlplinthlibrary/ads/VLAdsMoreGames.h"

#include <fmt/format.h>

#include "platform/native/Alerts.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLMath.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl::ads {

using nlohmann::json;

// The timer's callback uses this object, so the timer is cancelled before the members go away.
VLAdsMoreGames::~VLAdsMoreGames() {
    *alive_ = false;
    cancelTimer(cacheTimer_);
}

// The weight is read from the network's configuration at each call and not kept here. A network
// with no weight for this screen counts as 0, which means switched off.
double VLAdsMoreGames::weightOf(const NetworkPtr& network) const {
    return network->getConfigurationField(kind::kMoreGames, kScreenName, &NetworkConfiguration::weight).value_or(0);
}

// The callbacks hold a plain pointer to this object, so it has to outlive the views its networks
// open.
void VLAdsMoreGames::addNetwork(const json& networkInfo) {
    AdCallbacks callbacks;
    callbacks.moreGames.close = [this] { postNotification(context_, kMoreGamesClosedNotification); };
    callbacks.moreGames.fail = [this] { failed(); };
    NetworkConfiguration configuration;
    // A missing weight becomes 1, so a network takes part unless the document says otherwise. An
    // explicit 0 keeps it registered but out of the draw and the caching.
    configuration.weight = numberField(networkInfo, "moreGamesWeight").value_or(1);
    if (auto network = context_.get<NetworkLoader>().registerOwnNetwork(networkInfo, kind::kMoreGames, callbacks,
                                                                        configuration, true)) {
        // Networks are keyed by their own name, so a second one with the same name replaces the
        // first. When registration gives nothing back, the map stays as it was.
        networks_[network->name] = network;
    }
}

void VLAdsMoreGames::setConfiguration(const json& config) {
    safeCall(context_, [&] {
        // Only the boolean true turns caching on; a number 1 or the text "true" does not compare
        // equal to it. Reading a field throws when config is not a JSON object, which is why this
        // happens inside safeCall.
        if (config.value("cache", json(false)) != json(true)) return;
        std::weak_ptr<bool> alive = alive_;
        // Without a delay the timer is set to 0 ms. The networks are looked through when it fires,
        // so those added during the delay are cached too.
        cacheTimer_ = afterMs(context_, numberField(config, "delayCacheFor").value_or(0), [this, alive] {
            if (alive.expired()) return;
            for (const auto& [name, network] : networks_)
                if (weightOf(network) > 0) network->enableMoreGamesCache();
        });
    });
}

bool VLAdsMoreGames::hasMoreGamesNetwork() {
    for (const auto& [name, network] : networks_)
        if (weightOf(network) > 0) return true;
    return false;
}

void VLAdsMoreGames::showMoreGames() {
    // The two lists grow in step, so an index drawn from the weights also names the network. With
    // weights 0, 2 and 1 the first network is skipped, and a drawn index 0 means the one of weight
    // 2.
    std::vector<NetworkPtr> candidates;
    std::vector<double> weights;
    for (const auto& [name, network] : networks_) {
        if (weightOf(network) <= 0) continue;
        candidates.push_back(network);
        weights.push_back(weightOf(network));
    }
    // If nothing is drawn, no page opens and no closed notification is posted from here;
    // hasMoreGamesNetwork lets a caller find out beforehand.
    if (auto drawn = drawIndexFromWeights(weights, context_.random())) candidates[*drawn]->showMoreGames();
}

void VLAdsMoreGames::failed() {
    // Posted before the alert is attempted, so whoever waits for the page to close is released
    // even where no alert service exists.
    postNotification(context_, kMoreGamesClosedNotification);
    auto* alerts = context_.find<platform::Alerts>();
    if (alerts == nullptr) return;
    auto loaded = context_.get<VLModuleRegistry>().load(libPathOf(context_) + "VLI18n");
    auto translator = loaded.ok() ? loaded.module.as<contract::Translator>() : nullptr;
    // Without the translation module the key itself becomes the text, so the alert still appears.
    auto t = [&translator](const std::string& key) { return translator ? translator->t(key) : key; };
    alerts->show(t("VLMoreGames Title"), t("VL Generic Request Error Description"), {t("VL Generic Confirm")});
}

}  // namespace vl::ads
