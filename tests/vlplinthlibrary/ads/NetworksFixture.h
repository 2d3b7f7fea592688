// NetworksFixture: the ads' test context with the ad networks' stand-in
// (its plug-ins registered or not, on a phone or a tablet), for the
// adapters' tests.
#pragma once

#include <memory>
#include <string>

#include "AdsFixture.h"
#include "platform/Device.h"
#include "platform/vendors/AdNetworks.h"
#include "platform/vendors/AdSdkPlugin.h"
#include "vlplinthlibrary/ads/VLN.h"

namespace vlntest {

class NetworksFixture : public adstest::AdsFixture {
protected:
    // Tests begin with the plug-ins registered, on a phone; one that needs another setup calls
    // startWith() again.
    NetworksFixture() { startWith(true); }
    // stop() runs before the members are destroyed, so sdk still exists while the context shuts
    // down.
    ~NetworksFixture() override { stop(); }

    void startWith(bool withPlugins, bool tablet = false) {
        stop();
        sdk.reset();
        start();
        sdk = std::make_unique<platform::vendors::AdNetworks>(*runtime, nullptr, platform::vendors::AdNetworksParams{1, 500, true, 5, 1});
        if (withPlugins) platform::vendors::registerAdSdkPlugins(*plugins, *sdk);
        platform::DeviceInfo device;
        device.isAndroid = true;
        device.isTablet = tablet;
        context->set(std::make_shared<platform::DeviceInfo>(device));
    }
    // Null when there is no such network or its adapter is not a VLN.
    std::shared_ptr<vl::ads::VLN> adapter(const std::string& name) {
        return std::dynamic_pointer_cast<vl::ads::VLN>(loader().getInstance(name));
    }
    std::shared_ptr<platform::vendors::AdSdkPlugin> plugin(const std::string& name) {
        return plugins->load<platform::vendors::AdSdkPlugin>(name);
    }
    // Later matches overwrite earlier ones, so the last call wins; a null value means the function
    // was not called. The plug-in must be registered.
    nlohmann::json lastArgs(const std::string& pluginName, const std::string& function) {
        nlohmann::json found;
        for (const auto& call : plugin(pluginName)->calls())
            if (call.function == function) found = call.args;
        return found;
    }
    // Returns the running total, not the result of this press. The fixture does not raise
    // screenPresses itself, so a test has to register a listener that does.
    int pressBack() {
        runtime->events().dispatch("key", nlohmann::json{{"keyName", "back"}, {"phase", "up"}});
        return screenPresses;
    }

    std::unique_ptr<platform::vendors::AdNetworks> sdk;
    vl::ads::AdCallbacks callbacks;
    int screenPresses = 0;
};

}  // namespace vlntest
