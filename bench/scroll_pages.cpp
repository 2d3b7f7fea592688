// Cost of one position update of scroll pages with 100 builders (a frame of
// dragging or gliding): the move, the unloading and loading walks over the
// whole model and the pages that enter and leave the window.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Runtime.h"
#include "platform/display/Shapes.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/controls/LineMosaicScroll.h"
#include "vlplinthlibrary/controls/ScrollPages.h"
#include "vlplinthlibrary/core/VLContext.h"

static void ScrollPagesPositionUpdateWith100Builders(benchmark::State& state) {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    context.set(std::make_shared<platform::Tweens>(runtime));
    vl::ScrollPagesConfig config;
    config.modelConfig.maxLimitedSize = 80;
    config.modelConfig.maxScrollableSize = 320;
    vl::ScrollControllerConfig controllerConfig;
    controllerConfig.scrollSize = 320;
    std::shared_ptr<vl::LineMosaicScroll> controller;
    config.controller = [&](vl::ScrollPages& container) {
        controller = vl::LineMosaicScroll::create(container, controllerConfig);
        return controller;
    };
    auto pages = vl::ScrollPages::create(context, config);
    for (int i = 0; i < 100; ++i) {
        auto builder = std::make_shared<vl::LineMosaicBuilder>();
        builder->scrollSizeX = 80, builder->scrollSizeY = 24;
        builder->build = [](vl::LineMosaicBuilder& b) {
            return vl::ScrollPage{platform::Rect::create(b.scrollSizeX, b.scrollSizeY), nullptr};
        };
        pages->model().insertBuilder(builder);
    }
    pages->gameObject().start();
    double position = 0;
    for (auto _ : state) {
        position = position >= 2000 ? 0 : position + 7;  // a page enters or leaves every few updates
        controller->setScrollPosition(position);
    }
    state.counters["builders"] = 100;
}
BENCHMARK(ScrollPagesPositionUpdateWith100Builders)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
