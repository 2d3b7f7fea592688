// ParticleHighScore: the best-distance curtain.
#include "pondvault/run/ParticleHighScore.h"

namespace pv {

// Registers one particle type through the protected base constructor, which leaves emittedType_
// empty, so newEmitter names the type itself; teardown clears particles before stopping and
// deleting emitters.
ParticleHighScore::ParticleHighScore(vl::Context& context)
    : ParticlePreset(context, "highScoreEmitterId", "highscore-preset.json", {kHighScoreParticleId}) {}

std::string ParticleHighScore::newEmitter() { return makeEmitter(kHighScoreParticleId); }

std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> ParticleHighScore::retrieveEmitter() {
    return retrieve(newEmitter());
}

void ParticleHighScore::deleteEmitters() { deleteAll(Teardown::ClearStopDelete); }

}  // namespace pv
