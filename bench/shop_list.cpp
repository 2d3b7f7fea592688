// Cost of one frame of the shop's frogs list under a dragging finger: the
// whole game started over the built assets, the shop open on its frogs tab,
// and each frame a touch move of 20 units (down the list, then back up) with
// everything the frame runs (timers, tweens, lazy cell building, the list's
// clamping). The goal is under 0.3 ms per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "PvBuildPaths.h"
#include "support/TempDir.h"
#include "platform/Files.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/native/Alerts.h"
#include "platform/vendors/Store.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "pondvault/Entry.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenShop/ContentViews.h"
#include "pondvault/screens/ScreenShop/ScreenTabShop.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/controls/VLTabView.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace {

template <class T>
void lend(vl::Context& context, T& facility) {
    context.set(std::shared_ptr<T>(&facility, [](T*) {}));
}

}  // namespace

static void ShopFrogsListDragFrame(benchmark::State& state) {
    testsupport::TempDir data;
    platform::Runtime runtime{platform::ClockMode::Virtual};
    platform::Files files(platform::Files::layoutFor(data.path(), PV_GENERATED_ASSETS_DIR));
    platform::PluginRegistry plugins;
    platform::Random random{3};
    platform::Display display(runtime, PV_GENERATED_ASSETS_DIR);
    platform::Tweens tweens(runtime);
    platform::SceneManager scenes(display, tweens);
    platform::Alerts alerts(runtime, platform::AlertsParams{platform::NativeMode::Headless});
    platform::vendors::Store store(runtime, files, &alerts);
    vl::Context context(vl::ContextPlatform{&runtime, &files, &plugins, &random, nullptr});
    display.resize(480, 320);
    lend(context, display);
    lend(context, tweens);
    lend(context, scenes);
    lend(context, alerts);
    lend(context, store);
    pv::registerShopScenes(context, scenes);
    pv::StartOptions options;
    options.display = &display;
    options.scenes = &scenes;
    options.windowPixelWidth = 480;
    options.windowPixelHeight = 320;
    pv::startGame(context, options);
    runtime.advance(1000);
    scenes.gotoScene(std::string(pv::tabShopScreenVeskFile), {"", 0, nullptr});
    runtime.advance(100);

    // A finger on the list's left side, away from the buttons.
    const double x = 120;
    double y = 250, step = -20, lastTop = 0;
    display.touch().dispatch(1, platform::TouchPhase::Began, x, y);
    for (auto _ : state) {
        if (y <= 90 || y >= 270) {
            // Lift the finger and put it down again, so the list travels its whole length.
            display.touch().dispatch(1, platform::TouchPhase::Ended, x, y);
            y = step < 0 ? 270 : 90;
            display.touch().dispatch(1, platform::TouchPhase::Began, x, y);
        }
        y += step;
        display.touch().dispatch(1, platform::TouchPhase::Moved, x, y);
        runtime.advanceFrames(1);
        auto shop = std::dynamic_pointer_cast<pv::ScreenTabShop>(scenes.scene(std::string(pv::tabShopScreenVeskFile)));
        auto content = std::dynamic_pointer_cast<pv::ShopContentView>(shop->tabView()->getContent());
        // At either border the list stops following: the finger turns back.
        const double top = content->tableView()->itemsGroup().contentBounds().yMin;
        if (top == lastTop) step = -step;
        lastTop = top;
    }
    auto shop = std::dynamic_pointer_cast<pv::ScreenTabShop>(scenes.scene(std::string(pv::tabShopScreenVeskFile)));
    auto content = std::dynamic_pointer_cast<pv::ShopContentView>(shop->tabView()->getContent());
    state.counters["cells made"] = static_cast<double>(content->cells().size());
    scenes.removeAll();
    context.reset();
}
BENCHMARK(ShopFrogsListDragFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
