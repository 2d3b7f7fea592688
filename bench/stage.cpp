// Cost of one streaming-stage update with 200 items on the stage (the game
// updates its stages on every chronometer tick).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLStage.h"

static void StageUpdateWith200Items(benchmark::State& state) {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    auto group = platform::Group::create();
    vl::VLStage stage(context, vl::VLStage::Params{group, {}});
    // 200 items spread over the insert frame, plus 50 entries waiting beyond it.
    for (int i = 0; i < 250; ++i) {
        auto params = std::make_shared<vl::VLStageItemParams>();
        params->triggerX = i < 200 ? (i % 20) * 24.0 : 2000.0 + i * 10;
        params->triggerY = i < 200 ? (i / 20) * 32.0 : 100.0;
        params->newItem = [](vl::VLStageItemParams& p) {
            auto rect = platform::Rect::create(8, 8);
            rect->setPosition(p.triggerX, p.triggerY);
            return rect;
        };
        stage.addParamsToBuffer(params);
    }
    stage.update();
    for (auto _ : state) {
        stage.update();
    }
    state.counters["items"] = static_cast<double>(stage.items().size());
}
BENCHMARK(StageUpdateWith200Items)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
