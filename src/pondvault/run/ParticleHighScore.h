// ParticleHighScore: the vertical curtain of glowing dots that marks the best
// distance: a line of emission twice the screen's height, across the
// emitter's direction (the run turns it to 90 degrees, so the line stands
// upright and the dots drift a little left or right), looping until stopped.
#pragma once

#include "pondvault/run/ParticlePreset.h"

namespace pv {

class ParticleHighScore : public ParticlePreset {
public:
    static constexpr const char* kHighScoreParticleId = "highScoreParticle1Id";
    explicit ParticleHighScore(vl::Context& context);

    std::string newEmitter();
    std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> retrieveEmitter();
    void deleteEmitters();
};

}  // namespace pv
