// VLStoreRedirector: the store pop-up or the store's web link (see the header).
#include "vlplinthlibrary/economy/VLStoreRedirector.h"

#include <nlohmann/json.hpp>

#include "platform/Url.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"

namespace vl {

using nlohmann::json;

std::string VLStoreRedirector::amazonLink(const std::string& bundleID) const {
    const json config = loadConfigModule(context_, kConfigName);
    std::string host = kDefaultAmazonHost;
    if (config.is_object() && config.contains("amazonHost") && config["amazonHost"].is_string())
        host = config["amazonHost"].get<std::string>();
    return "http://" + host + "/gp/mas/dl/android?p=" + platform::urlEscape(bundleID);
}

bool VLStoreRedirector::redirect(const StoreRedirect& params) {
    const auto* root = context_.find<VLConfigRoot>();
    if (!root || !root->store) return false;
    const std::string store = VLConfigSelectorByStore(*root->store).getCurrentStore().value_or("");
    auto* ui = context_.find<platform::NativeUi>();
    bool shown = false;
    if (ui && (store == "apple" || store == "google" || store == "amazon")) {
        json options = {{"iOSAppId", params.appleID}, {"supportedAndroidStores", json::array({store})}};
        if (params.nookAppEAN) options["nookAppEAN"] = *params.nookAppEAN;
        if (params.bundleID) options["androidAppPackageName"] = *params.bundleID;
        shown = ui->showPopup("appStore", options);
    }
    if (shown || store != "amazon" || !params.bundleID || params.bundleID->empty() || !ui) return shown;
    return ui->openURL(amazonLink(*params.bundleID));
}

}  // namespace vl
