// VLDummyInterstitial: the test interstitial network (see the header).
#include "vlplinthlibrary/ads/VLDummyInterstitial.h"

#include "platform/Random.h"
#include "platform/vendors/AdNetworks.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/VLDummyNetworks.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl::ads {

bool VLDummyInterstitial::init(const nlohmann::json&, std::string_view, const AdCallbacks& callbacks) {
    if (callbacks.interstitial.close) close_ = callbacks.interstitial.close;
    return true;
}

void VLDummyInterstitial::prepareInterstitial(const std::string& screen, AdAnswer answer) {
    if (auto ready = prepared_.find(screen); ready != prepared_.end()) {
        if (answer) answer(true, ready->second);
        return;
    }
    const double delayMs = static_cast<double>(context_.random().next(1500, 2500));
    std::weak_ptr<bool> alive = alive_;
    afterMs(context_, delayMs, [this, alive, screen, answer] {
        if (alive.expired()) return;
        auto view = std::make_shared<AdObject>();
        view->screen = screen;
        prepared_[screen] = view;
        if (answer) answer(true, view);
    });
}

void VLDummyInterstitial::displayInterstitial(const AdObjectPtr& object, const std::string&) {
    if (!object || !object->screen) return;
    prepared_.erase(*object->screen);
    std::weak_ptr<bool> alive = alive_;
    adNetworksOf(context_).showPanel(platform::vendors::AdPanelKind::Interstitial, "Dummy Interstitial Ad", *object->screen,
                                     [this, alive](bool) {
                                         if (!alive.expired() && close_) close_();
                                     });
}

AdObjectPtr VLDummyInterstitial::getPreparedInterstitial(const std::string& screen) {
    auto ready = prepared_.find(screen);
    return ready == prepared_.end() ? nullptr : ready->second;
}

bool VLDummyInterstitial::validateCache(const AdObjectPtr& object) {
    for (auto it = prepared_.begin(); it != prepared_.end(); ++it) {
        if (it->second == object) {
            prepared_.erase(it);
            break;
        }
    }
    return false;
}

}  // namespace vl::ads
