/*
 * Leaves a sparkle burst where a touch ends. The constructor's touch listener hands the end point
 * to burstAt, which loads an emitter, starts it, sweeps finished bursts out of bursts_ and keeps
 * the new one there. The destructor unhooks the listener, which captures this, and then takes the
 * held bursts off the display.
 */
#include "pondvault/demo/ParticleDemo.h"

#include <algorithm>

#include "platform/display/Display.h"
#include "platform/display/Touch.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticleLoader.h"

namespace pv::demo {

ParticleDemo::ParticleDemo(vl::Context& context, platform::Display& display) : context_(context), display_(display) {
    touchListener_ = display_.touch().addListener([this](const platform::TouchEvent& event) {
        if (event.phase == platform::TouchPhase::Ended) burstAt(event.x, event.y);
        return true;
    });
}

ParticleDemo::~ParticleDemo() {
    display_.touch().removeListener(touchListener_);
    for (auto& burst : bursts_) burst->removeSelf();
}

bool ParticleDemo::burstAt(double x, double y) {
    vl::VLParticleLoader loader(context_, display_);
    vl::ParticleLoaderParams params;
    params.filePath = "Particles/sparkle-emitter.json";
    auto burst = loader.newEmitter(params);
    if (!burst) return false;
    burst->setPosition(x, y);
    burst->start();
    // Leaves the display by itself once its last particle is gone.
    burst->addOnCompleteToEmmiter(vl::EmitterCompletionParams{});
    // Bursts that finished (off the display) are let go.
    std::erase_if(bursts_, [](const auto& done) { return done->parent() == nullptr; });
    bursts_.push_back(std::move(burst));
    return true;
}

// Tests the parent because bursts_ can still hold finished bursts until the next successful
// burstAt.
size_t ParticleDemo::liveBursts() const {
    return static_cast<size_t>(
        std::count_if(bursts_.begin(), bursts_.end(), [](const auto& burst) { return burst->parent() != nullptr; }));
}

}  // namespace pv::demo
