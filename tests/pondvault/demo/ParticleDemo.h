// ParticleDemo: a test playground for the particle facilities: a touch that
// no object takes leaves a sparkle burst where it ended.
#pragma once

#include <memory>
#include <vector>

#include "platform/Events.h"

namespace platform {
class Display;
}
namespace vl {
class Context;
class VLLoadedEmitter;
}  // namespace vl

namespace pv::demo {

class ParticleDemo {
public:
    ParticleDemo(vl::Context& context, platform::Display& display);
    ~ParticleDemo();
    ParticleDemo(const ParticleDemo&) = delete;
    ParticleDemo& operator=(const ParticleDemo&) = delete;

    // A burst at (x, y) in content units; false when the description is missing.
    bool burstAt(double x, double y);
    size_t liveBursts() const;

private:
    vl::Context& context_;
    platform::Display& display_;
    platform::ListenerId touchListener_ = 0;
    // Held here, not only by the display: a burst takes itself off the display
    // from inside its own event, so the display's reference may be the last.
    std::vector<std::shared_ptr<vl::VLLoadedEmitter>> bursts_;
};

}  // namespace pv::demo
