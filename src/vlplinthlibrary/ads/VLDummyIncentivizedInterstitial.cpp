// VLDummyIncentivizedInterstitial: the test rewarded-video network (see the header).
#include "vlplinthlibrary/ads/VLDummyIncentivizedInterstitial.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/DummyAdViews.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace vl::ads {

namespace {

// The stored test video: the ad object {video} holds its view.
struct DummyVideoAd : AdObject {
    std::shared_ptr<DummyVideoView> video;
};

}  // namespace

VLDummyIncentivizedInterstitial::~VLDummyIncentivizedInterstitial() {
    *alive_ = false;
    // Both the running video and the stored one are discarded, as their views would otherwise
    // outlast the network that made them.
    if (showing_) showing_->discard();
    if (auto* stored = dynamic_cast<DummyVideoAd*>(stored_.get())) stored->video->discard();
}

bool VLDummyIncentivizedInterstitial::init(const nlohmann::json& networkParams, std::string_view,
                                           const AdCallbacks& callbacks) {
    // Milliseconds of pretended download; 2000 when the parameter is absent.
    downloadDelayMs_ = numberField(networkParams, "downloadDelay").value_or(2000);
    available_ = callbacks.incentivizedInterstitial.available;
    invalidate_ = callbacks.incentivizedInterstitial.invalidate;
    return true;
}

// Starts the first download, with nobody waiting for it; videoEnded keeps the cycle going.
void VLDummyIncentivizedInterstitial::simulateAutoCache(std::string_view kind) {
    if (kind != kind::kIncentivizedInterstitial) return;
    autoCache_ = true;
    prepareIncentivizedInterstitial(nullptr);
}

// A stored video is answered at once, a running download takes the request into its queue, and
// otherwise a new download starts.
void VLDummyIncentivizedInterstitial::prepareIncentivizedInterstitial(AdAnswer answer) {
    if (stored_) {
        if (answer) answer(true, stored_);
        return;
    }
    if (waiting_) {
        waiting_->push_back(std::move(answer));
        return;
    }
    // An engaged list marks the download as running, even when its one entry is a null answer.
    waiting_ = std::vector<AdAnswer>{std::move(answer)};
    std::weak_ptr<bool> alive = alive_;
    afterMs(context_, downloadDelayMs_, [this, alive] {
        if (alive.expired()) return;
        auto ad = std::make_shared<DummyVideoAd>();
        ad->data["video"] = true;
        ad->video = DummyVideoView::create(context_, [this, alive](bool watched) {
            if (!alive.expired()) videoEnded(watched);
        });
        stored_ = ad;
        // This copy keeps the video for the requests below, since a callback may show it and so
        // empty stored_.
        AdObjectPtr video = stored_;
        if (available_) available_(video);
        // The list is taken out first, so a callback that prepares again cannot grow it during the
        // loop.
        auto waiting = std::move(*waiting_);
        waiting_.reset();
        for (auto& request : waiting)
            if (request) request(true, video);
    });
}

void VLDummyIncentivizedInterstitial::showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) {
    // Only the video now stored can be shown; for another object nothing happens and the answer is
    // not called.
    if (!object || object != stored_) return;
    auto* ad = dynamic_cast<DummyVideoAd*>(object.get());
    // Emptied before the callbacks, so a prepare made from them starts a new download instead of
    // returning the used video.
    stored_.reset();
    if (invalidate_) invalidate_(object);
    end_ = answer ? std::move(answer) : VideoAnswer([](bool) {});
    showing_ = ad->video;
    postNotification(context_, kVLAdsWillStartVideo);
    showing_->start();
}

// The video has gone (its view calls 0 ms after): a new prepare first when
// auto-cache is on, then the answer.
void VLDummyIncentivizedInterstitial::videoEnded(bool watched) {
    showing_.reset();
    postNotification(context_, kVLAdsDidStopVideo);
    // Moved out before it is called, because it may show another video and so set end_ again.
    auto end = std::move(end_);
    end_ = nullptr;
    if (autoCache_) prepareIncentivizedInterstitial(nullptr);
    if (end) end(watched);
}

// The name is ignored, and each call makes a separate network with its own stored video.
NetworkPtr VLDummyIncentivizedFactory::getInstance(const std::string&) {
    return std::make_shared<VLDummyIncentivizedInterstitial>(context_);
}

}  // namespace vl::ads
