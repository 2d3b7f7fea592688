// Cost of one momentum frame of a free-scrolling vertical list of 1,000 rows
// (each frame a clamped step of 20 units, made lazily, back to the top once
// the bottom is reached): the frame a flick spends on the list itself.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/core/VLContext.h"

static void ScrollListMomentumFrameOver1000Rows(benchmark::State& state) {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    context.set(std::make_shared<platform::Tweens>(runtime));
    auto& display = context.set(std::make_shared<platform::Display>(runtime, platform::Files::defaultResourceDir()));
    vl::VLScrollListParams params;
    params.numItems = 1000;
    params.itemCallback = [](int, int) { return platform::Rect::create(300, 40); };
    params.centerX = 240, params.centerY = 160;
    params.disableFocus = true;
    params.topBorder = 0, params.bottomBorder = 320;
    auto list = vl::VLScrollList::newVerticalScrollList(context, params);
    display.defaultLayer()->insert(list);
    for (auto _ : state) {
        const double top = list->itemsGroup().contentBounds().yMin;
        list->moveGroup(0, -20);
        if (list->itemsGroup().contentBounds().yMin == top) list->alignWithMinBorder();
    }
    state.counters["rows made"] = list->numItemsLoaded();
}
BENCHMARK(ScrollListMomentumFrameOver1000Rows)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
