// VLMobileCore: the MobileCore adapter (see the header).
#include "vlplinthlibrary/ads/VLMobileCore.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl::ads {

using nlohmann::json;

// Keeps inserted_ equal to the number of times swallow_ sits in the back-key chain.
// displayInterstitial raises the count before handing over to the frame. A key press (through the
// listener itself) and the plug-in's callback both lower it through removeOneListener, and the
// destructor takes out whatever is left.
VLMobileCore::VLMobileCore(Context& context) : VLN(context, "mobilecore", "VLNMobileCore") {
    checksNeedPlugin_ = true;
    swallow_ = makeBackKeyListener([this] { removeOneListener(); });
}

VLMobileCore::~VLMobileCore() {
    if (auto* keys = context_.find<VLBackKeyListeners>())
        for (; inserted_ > 0; --inserted_) keys->removeBackKeyListener(swallow_);
}

void VLMobileCore::removeOneListener() {
    // A key press and the plug-in's report can both arrive for one display: the first takes the
    // count from 1 to 0, and the second stops here.
    if (inserted_ == 0) return;
    context_.get<VLBackKeyListeners>().removeBackKeyListener(swallow_);
    --inserted_;
}

void VLMobileCore::registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) {
    if (kind != kind::kInterstitial) return;
    forward("registerInterstitialClosedCallback", callbacks.interstitial.close);
    forward("registerInterstitialClickedCallback", callbacks.interstitial.click);
}

void VLMobileCore::startPlugin(const json&) {
    call("init");
    registerInterstitialLoaded();
    if (pluginOffers("registerRemoveBackKeyListener"))
        onPlugin("registerRemoveBackKeyListener", guarded([this](const json&) { removeOneListener(); }));
}

// Every display inserts the listener again.
void VLMobileCore::displayInterstitial(const AdObjectPtr& object, const std::string& screen) {
    // Repeats the frame's own test of the object, and must run before the frame's display, which
    // empties interstitial_; a refused display must not leave a listener behind.
    if (plugin_ && object && object == interstitial_ && isAndroid() && pluginOffers("registerRemoveBackKeyListener")) {
        context_.get<VLBackKeyListeners>().insertBackKeyListener(swallow_);
        ++inserted_;
    }
    VLN::displayInterstitial(object, screen);
}

}  // namespace vl::ads
