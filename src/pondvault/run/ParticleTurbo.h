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

    // At `emissionRate` puffs per second, or the document's rate (10).
    std::string newEmitter(std::optional<double> emissionRate = std::nullopt);
    std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> retrieveEmitter(
        std::optional<double> emissionRate = std::nullopt);
    void deleteEmitters();
};

}  // namespace pv
