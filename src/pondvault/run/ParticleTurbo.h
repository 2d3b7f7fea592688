// ParticleTurbo: the stream of puffs behind the frog in turbo, one emitter
// per use (the frog takes one at 50 puffs per second and one at 5 for the
// idle turbo), pointing backwards and looping until stopped.
#pragma once

#include "pondvault/run/ParticlePreset.h"

namespace pv {

class ParticleTurbo : public ParticlePreset {
public:
    static constexpr const char* kTurboParticleId = "turboParticleId";
    explicit ParticleTurbo(vl::Context& context);

    std::string newEmitter(double emissionRate = 10);
    std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> retrieveEmitter(double emissionRate = 10);
    void deleteEmitters();
};

}  // namespace pv
