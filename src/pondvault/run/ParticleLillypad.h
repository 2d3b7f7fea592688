// ParticleLillypad: the petals thrown off a lily pad when the frog bounces on
// it: 10 to 15 petals at once, spinning as they fall, living five seconds
// unless they leave the screen first.
#pragma once

#include "pondvault/run/ParticlePreset.h"

namespace pv {

class ParticleLillypad : public ParticlePreset {
public:
    static constexpr const char* kLillypadParticleId = "lillypadParticle1Id";
    explicit ParticleLillypad(vl::Context& context);

    std::string newEmitter();
    std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> retrieveEmitter();
    void deleteEmitters();
};

}  // namespace pv
