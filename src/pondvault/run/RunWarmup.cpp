// RunWarmup: the run's data read one piece a frame ahead of the run.
#include "pondvault/run/RunWarmup.h"

#include <string>

#include "pondvault/run/GameShapes.h"
#include "pondvault/run/ObstacleStage.h"
#include "pondvault/run/PatternData.h"
#include "pondvault/run/PatternLayers.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace pv {

namespace {
// Besides the stages' own sets: the leaves that the third boost gives the first stage.
constexpr std::string_view kBoostedLeaves = "LevelObjects0_1";
}  // namespace

RunWarmup::RunWarmup(vl::Context& context) : context_(context) {
    auto patterns = [this](std::string_view name) {
        return [this, name] {
            const PatternSet& set = context_.get<PatternSets>().set(name);
            context_.get<PatternLayers>().layers(set, runStageLockedTypes());
        };
    };
    for (std::string_view name : runStageSets()) pieces_.push_back(patterns(name));
    pieces_.push_back(patterns(kBoostedLeaves));
    pieces_.push_back([this] { runShapes(context_); });
    for (std::string_view sheet : runStreamedSheets()) {
        pieces_.push_back([this, sheet] { context_.get<RunSheets>().description(sheet); });
    }
}

RunWarmup::~RunWarmup() { stopReading(); }

void RunWarmup::start() {
    if (hook_ != 0 || finished()) return;
    hook_ = context_.runtime().addFrameHook(platform::FramePhase::Render, [this](const platform::FrameInfo&) {
        if (!step()) stopReading();
    });
}

bool RunWarmup::step() {
    if (finished()) return false;
    try {
        pieces_[next_++]();
    } catch (const std::exception&) {
        // Left unread: the run reads it again when it is built and says what is wrong then.
    }
    return !finished();
}

void RunWarmup::stopReading() {
    if (hook_ == 0) return;
    context_.runtime().removeFrameHook(hook_);
    hook_ = 0;
}

}  // namespace pv
