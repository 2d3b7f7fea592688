// VLConfig: the library configuration of Pond Vault.
#include "pondvault/config/VLConfig.h"

namespace pv {

vl::VLConfigRoot makeVLConfig() {
    vl::VLConfigRoot root;
    vl::ConfigVL& config = root.configVL;
    config.debug = true;
    config.appstoreID = std::string(kAppStoreId);
    config.androidBundle = "br.com.velmo.pondvault";
    config.libPath = "vlplinthlibrary.";
    config.libAssetsFolder = "vlplinthlibrary/VLAssets/";
    config.libConfigPath = "VLConfig.";

    vl::VLStoreFlags store;
    store.flags = {{"apple", true}, {"dummystore", true}, {"google", false}, {"amazon", false}};

    root.requireConfig["widget"] = "vlplinthlibrary.widgetLibrary.widget";

    // The build's store: the whole record is replaced, keeping only
    // bypassOnlineProducts of the earlier one.
    vl::VLStoreFlags google;
    google.flags["google"] = true;
    if (auto bypass = store.flags.find("bypassOnlineProducts"); bypass != store.flags.end()) {
        google.flags["bypassOnlineProducts"] = bypass->second;
    }
    root.store = google;
    config.debug = false;
    return root;
}

}  // namespace pv
