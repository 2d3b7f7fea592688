// BridgeFixture: a library context on a second-platform device (winphone),
// with the desktop's native side of the service bridges answering and a
// scripted local-notification scheduler behind it.
#pragma once

#include <memory>
#include <string>

#include "platform/native/LocalNotifications.h"
#include "platform/vendors/WindowsPhoneServicesSide.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"

namespace bridgetest {

class BridgeFixture : public economytest::EconomyFixture {
protected:
    // The base fixture is already built here, so writeResource() and context() can be used. The
    // settings and the device are in place before a test body requires its first module.
    BridgeFixture() {
        writeResource("VLBuildSettings.json", R"({"appName": "Pond Vault", "version": "1.4", "bundleId": "br.com.velmo.pondvault"})");
        auto devices = std::make_shared<vl::VLDevices>();
        devices->winphone = true;
        devices->name = "winphone";
        context().set(devices);
    }
    // The native side holds a raw pointer to the scheduler, so it goes first. Both are gone before
    // the base fixture is torn down.
    ~BridgeFixture() override {
        native.reset();
        notifications.reset();
    }

    // The native side; without it nothing answers the bridges.
    platform::vendors::WindowsPhoneServicesSide& nativeSide(std::string anonymousId = {},
                                                   decltype(platform::vendors::WindowsPhoneServicesParams::capture) capture = {}) {
        platform::vendors::WindowsPhoneServicesParams params;
        params.anonymousId = std::move(anonymousId);
        params.capture = std::move(capture);
        notifications = std::make_unique<platform::LocalNotifications>(
            runtime(), run->files, platform::LocalNotificationsParams{platform::NativeMode::Scripted});
        // The pointer is taken from the finished scheduler, which must outlive the native side.
        // The reference returned below stays valid until native is reset or replaced.
        params.notifications = notifications.get();
        native = std::make_unique<platform::vendors::WindowsPhoneServicesSide>(runtime(), std::move(params));
        return *native;
    }
    // Prefixes the name with the wrappers' module path, so "WPShareWrapper" is required as
    // "vlplinthlibrary.VLWPWrappers.WPShareWrapper".
    template <class T>
    std::shared_ptr<T> bridge(const std::string& name) {
        return get<vl::VLRequire>().require<T>("vlplinthlibrary.VLWPWrappers." + name);
    }

    std::unique_ptr<platform::LocalNotifications> notifications;
    std::unique_ptr<platform::vendors::WindowsPhoneServicesSide> native;
};

}  // namespace bridgetest
