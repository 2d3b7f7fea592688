// TestNetworks: the ads' test context on a 480 by 320 screen with the
// scripted native side, for the tests of the three test networks.
#pragma once

#include <memory>
#include <string>

#include "AdsFixture.h"
#include "PvBuildPaths.h"
#include "platform/Device.h"
#include "platform/display/Display.h"
#include "platform/native/NativeUi.h"
#include "platform/tween/Tweens.h"

namespace dummyadstest {

// The networks on a 480 by 320 screen, with the scripted native side.
class TestNetworks : public adstest::AdsFixture {
protected:
    TestNetworks() { withScreen(); }
    void withScreen(bool simulator = false) {
        start();
        display = &context->set(std::make_shared<platform::Display>(*runtime, PV_GENERATED_ASSETS_DIR));
        context->set(std::make_shared<platform::Tweens>(*runtime));
        ui = &context->set(std::make_shared<platform::NativeUi>(*runtime, *files,
                                                                platform::NativeUiParams{platform::NativeMode::Scripted}));
        platform::DeviceInfo device;
        device.isSimulator = simulator;
        context->set(std::make_shared<platform::DeviceInfo>(device));
    }
    int opened(const std::string& url) const {
        int count = 0;
        for (const auto& call : ui->calls())
            if (call.name == "openURL" && call.args.value("url", "") == url) ++count;
        return count;
    }
    // A touch that begins and ends at the centre of `object`, through the display.
    void tap(platform::DisplayObject& object) {
        const platform::Bounds b = object.contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        display->touch().began(1, x, y), runtime->advanceFrames(1);
        display->touch().ended(1, x, y), runtime->advanceFrames(1);
        runtime->advance(20);
    }
    platform::Display* display = nullptr;
    platform::NativeUi* ui = nullptr;
};

}  // namespace dummyadstest
