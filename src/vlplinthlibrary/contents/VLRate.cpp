// VLRate: the rating redirect (see the header).
#include "vlplinthlibrary/contents/VLRate.h"

#include "platform/Device.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLRateBridge.h"
#include "vlplinthlibrary/economy/VLStoreRedirector.h"

namespace vl {

// Answers whether the store's rating page can be offered, and opens it on request. A debug setting
// makes the answer true before any native UI is looked up; otherwise a NativeUi must exist and
// accept "rateApp". rate() repeats that check first, then takes one of two routes, the phone
// bridge or the store redirector.
bool VLRate::canRate() const {
    if (contentsConfigVL(context_).debug) return true;
    const auto* ui = context_.find<platform::NativeUi>();
    return ui != nullptr && ui->canShowPopup("rateApp");
}

bool VLRate::rate() {
    if (!canRate()) return false;
    const ConfigVL config = contentsConfigVL(context_);
    // A Windows Phone device returns from this branch whatever happens, so the redirect below is
    // not tried there; a bridge module that comes back null answers false.
    if (const auto* device = context_.find<platform::DeviceInfo>(); device != nullptr && device->isWinPhone) {
        auto bridge = context_.get<VLRequire>().require<contract::RateBridge>(config.libPath + kRateBridgeModule);
        return bridge != nullptr && bridge->rate();
    }
    const VLBuildSettingsInfo build = VLBuildSettingsInfo::read(context_);
    return context_.get<VLStoreRedirector>().redirect(StoreRedirect{config.appstoreID, config.nookAppEAN, build.bundleId});
}

}  // namespace vl
