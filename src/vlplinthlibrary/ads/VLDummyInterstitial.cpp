// VLDummyInterstitial: the test interstitial network (see the header).
#include "vlplinthlibrary/ads/VLDummyInterstitial.h"

#include "platform/Random.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/DummyAdViews.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl::ads {

namespace {

// A prepared test interstitial: the ad object holds its view.
struct DummyInterstitialAd : AdObject {
    // Shared ownership lets the view outlive the ad's entry in prepared_ once displayInterstitial
    // has copied it into showing_.
    std::shared_ptr<DummyInterstitialView> view;
};

// Gives null both for a null object and for an ad object of another type, because dynamic_cast
// yields null in either case; callers therefore test the result before using it.
std::shared_ptr<DummyInterstitialView> viewOf(const AdObjectPtr& object) {
    auto* ad = dynamic_cast<DummyInterstitialAd*>(object.get());
    return ad != nullptr ? ad->view : nullptr;
}

}  // namespace

VLDummyInterstitial::~VLDummyInterstitial() {
    *alive_ = false;
    for (auto& [screen, object] : prepared_)
        if (auto view = viewOf(object)) view->discard();
    if (showing_) showing_->discard();
}

bool VLDummyInterstitial::init(const nlohmann::json&, std::string_view, const AdCallbacks& callbacks) {
    // An init without a close callback leaves the one from an earlier init in place.
    if (callbacks.interstitial.close) close_ = callbacks.interstitial.close;
    return true;
}

void VLDummyInterstitial::prepareInterstitial(const std::string& screen, AdAnswer answer) {
    // A screen that already has an ad is answered at once, within this call, and no second view is
    // built.
    if (auto ready = prepared_.find(screen); ready != prepared_.end()) {
        if (answer) answer(true, ready->second);
        return;
    }
    const double delayMs = static_cast<double>(context_.random().next(1500, 2500));
    std::weak_ptr<bool> alive = alive_;
    afterMs(context_, delayMs, [this, alive, screen, answer] {
        // The timer can outlive the module. Destroying alive_ expires this weak pointer, so the
        // callback returns before it touches any member.
        if (alive.expired()) return;
        auto ad = std::make_shared<DummyInterstitialAd>();
        ad->screen = screen;
        ad->view = DummyInterstitialView::create(context_, screen, [this, alive] {
            if (alive.expired()) return;
            // Cleared before close_ runs, so viewOnScreen() already gives null inside the close
            // callback.
            showing_.reset();
            if (close_) close_();
        });
        // Stored before the answer, so a caller that looks the ad up or displays it from its
        // answer finds it.
        prepared_[screen] = ad;
        if (answer) answer(true, ad);
    });
}

void VLDummyInterstitial::displayInterstitial(const AdObjectPtr& object, const std::string&) {
    if (!object || !object->screen) return;
    // The screen is the map key, which is why an object without one is refused above. With the
    // entry gone, the next prepare for this screen builds a new ad.
    prepared_.erase(*object->screen);
    showing_ = viewOf(object);
    if (showing_) showing_->start();
}

AdObjectPtr VLDummyInterstitial::getPreparedInterstitial(const std::string& screen) {
    auto ready = prepared_.find(screen);
    return ready == prepared_.end() ? nullptr : ready->second;
}

bool VLDummyInterstitial::validateCache(const AdObjectPtr& object) {
    if (auto view = viewOf(object)) view->discard();
    // Finds the entry by object identity rather than by screen, so a newer ad prepared for the
    // same screen stays.
    for (auto it = prepared_.begin(); it != prepared_.end(); ++it) {
        if (it->second == object) {
            prepared_.erase(it);
            break;
        }
    }
    return false;
}

}  // namespace vl::ads
