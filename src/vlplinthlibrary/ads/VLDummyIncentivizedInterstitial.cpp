// VLDummyIncentivizedInterstitial: the test rewarded-video network (see the header).
#include "vlplinthlibrary/ads/VLDummyIncentivizedInterstitial.h"

#include "platform/vendors/AdNetworks.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/ads/VLDummyNetworks.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace vl::ads {

bool VLDummyIncentivizedInterstitial::init(const nlohmann::json& networkParams, std::string_view,
                                           const AdCallbacks& callbacks) {
    downloadDelayMs_ = numberField(networkParams, "downloadDelay").value_or(2000);
    available_ = callbacks.incentivizedInterstitial.available;
    invalidate_ = callbacks.incentivizedInterstitial.invalidate;
    return true;
}

void VLDummyIncentivizedInterstitial::simulateAutoCache(std::string_view kind) {
    if (kind != kind::kIncentivizedInterstitial) return;
    autoCache_ = true;
    prepareIncentivizedInterstitial(nullptr);
}

void VLDummyIncentivizedInterstitial::prepareIncentivizedInterstitial(AdAnswer answer) {
    if (stored_) {
        if (answer) answer(true, stored_);
        return;
    }
    if (waiting_) {
        waiting_->push_back(std::move(answer));
        return;
    }
    waiting_ = std::vector<AdAnswer>{std::move(answer)};
    std::weak_ptr<bool> alive = alive_;
    afterMs(context_, downloadDelayMs_, [this, alive] {
        if (alive.expired()) return;
        stored_ = std::make_shared<AdObject>();
        stored_->data["video"] = true;
        AdObjectPtr video = stored_;
        if (available_) available_(video);
        auto waiting = std::move(*waiting_);
        waiting_.reset();
        for (auto& request : waiting)
            if (request) request(true, video);
    });
}

void VLDummyIncentivizedInterstitial::showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) {
    if (!object || object != stored_) return;
    stored_.reset();
    if (invalidate_) invalidate_(object);
    postNotification(context_, kVLWillBlockUI);
    postNotification(context_, kVLAdsWillStartVideo);
    std::weak_ptr<bool> alive = alive_;
    adNetworksOf(context_).showPanel(
        platform::vendors::AdPanelKind::Video, "Dummy Interstitial Video", "", [this, alive, answer](bool watched) {
            if (alive.expired()) return;
            postNotification(context_, kVLAdsDidStopVideo);
            afterMs(context_, 0, [this, alive, answer, watched] {
                if (alive.expired()) return;
                if (autoCache_) prepareIncentivizedInterstitial(nullptr);
                if (answer) answer(watched);
            });
        });
}

NetworkPtr VLDummyIncentivizedFactory::getInstance(const std::string&) {
    return std::make_shared<VLDummyIncentivizedInterstitial>(context_);
}

}  // namespace vl::ads
