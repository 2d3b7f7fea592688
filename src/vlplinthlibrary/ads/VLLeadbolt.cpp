// VLLeadbolt: the Leadbolt adapter (see the header).
#include "vlplinthlibrary/ads/VLLeadbolt.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace vl::ads {

using nlohmann::json;

namespace {
constexpr const char* kModuleKind = "inapp";
constexpr double kUnlockDelayMs = 5;  // the key stays locked a moment after the ad's close
}  // namespace

VLLeadbolt::VLLeadbolt(Context& context) : VLN(context, "leadbolt", kPluginName) {}

// Stops the pending unlock first, because its handler uses this adapter, then gives back the
// back-key lock if it is still held under this token. Otherwise the module-wide lock would outlast
// the adapter.
VLLeadbolt::~VLLeadbolt() {
    cancelTimer(unlockTimer_);
    if (auto* keys = context_.find<VLBackKeyListeners>(); keys && keys->isLockedBy(std::string(kLockToken)))
        keys->unlock(std::string(kLockToken));
}

// The close callback is kept on every call, with or without the plug-in.
bool VLLeadbolt::init(const json& networkParams, std::string_view kind, const AdCallbacks& callbacks) {
    if (kind == kind::kInterstitial) close_ = callbacks.interstitial.close ? callbacks.interstitial.close : kfEmpty;
    if (initialized_) return true;
    if (!plugin_) return false;
    // Parameters are checked only once the plug-in is known to exist, so without it bad ones give
    // false and no throw. A throw here or in startPlugin leaves initialized_ false, and a later
    // call tries again.
    if (!networkParams.is_object() || networkParams.empty()) throw Error("VLLeadbolt requires networkParams");
    startPlugin(networkParams);
    initialized_ = true;
    return true;
}

void VLLeadbolt::startPlugin(const json& params) {
    call("startSession", json::array({params.value("apiKey", json())}));
    onPlugin("init", guarded([this](const json& args) {
        onEvent(args.is_array() && !args.empty() ? args[0] : args);
    }));
}

// Answers at once with an ad already cached; otherwise the answer is kept until onEvent sees
// adCached or adFailed.
void VLLeadbolt::prepareInterstitial(const std::string&, AdAnswer answer) {
    if (interstitial_) {
        if (answer) answer(true, interstitial_);
        return;
    }
    if (!plugin_) {
        if (answer) answer(false, nullptr);
        return;
    }
    interstitialAnswer_ = answer;
    call("cacheAdModule", json::array({kModuleKind}));
}

void VLLeadbolt::displayInterstitial(const AdObjectPtr& object, const std::string&) {
    if (!plugin_ || !object || object != interstitial_) return;
    // Set before the call, so that an adFailed arriving from then on counts as a failed display
    // and not as a failed load. Clearing interstitial_ below makes the next prepareInterstitial
    // ask for a new ad.
    displaying_ = true;
    call("showAdModule", json::array({kModuleKind}));
    interstitial_ = nullptr;
}

void VLLeadbolt::onEvent(const json& event) {
    const std::string phase = event.is_object() ? event.value("phase", std::string()) : std::string();
    auto& keys = context_.get<VLBackKeyListeners>();
    const std::string token = kLockToken;
    if (phase == "adCached") {
        interstitial_ = std::make_shared<AdObject>();
        if (interstitialAnswer_) safeCall(context_, [&] { interstitialAnswer_(true, interstitial_); });
    } else if (phase == "adLoaded") {
        // The display attempt ends here: an adFailed that comes later goes to the load answer, not
        // to the close callback.
        displaying_ = false;
        if (!keys.isLockedBy(token)) keys.lock(token);
    } else if (phase == "adClosed") {
        onClosed();
    } else if (phase == "adFailed") {
        // A failed display counts as a closed interstitial.
        if (displaying_) {
            displaying_ = false;
            if (close_) safeCall(context_, [&] { close_(); });
        } else if (interstitialAnswer_) {
            safeCall(context_, [&] { interstitialAnswer_(false, nullptr); });
        }
    }
}

void VLLeadbolt::onClosed() {
    cancelTimer(unlockTimer_);
    // Only the unlock waits the 5 ms; the close callback below does not. The token is tested again
    // when the timer fires, since the lock may have gone by then.
    unlockTimer_ = afterMs(context_, kUnlockDelayMs, guarded([this] {
        auto& keys = context_.get<VLBackKeyListeners>();
        if (keys.isLockedBy(std::string(kLockToken))) keys.unlock(std::string(kLockToken));
    }));
    if (close_) safeCall(context_, [&] { close_(); });
}

}  // namespace vl::ads
