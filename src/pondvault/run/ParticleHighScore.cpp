// ParticleHighScore: the best-distance curtain.
#include "pondvault/run/ParticleHighScore.h"

#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

ParticleHighScore::ParticleHighScore(vl::Context& context) : ParticlePreset(context, "highScoreEmitterId") {
    vl::ParticleProperties dot;
    dot.velocityStart = -8;
    dot.velocityVariation = 16;
    dot.directionVariation = 1;
    dot.weight = 0;
    dot.emissionShape = 1;
    dot.emissionRadius = screenHeight();
    dot.alphaStart = 0;
    dot.fadeInSpeed = 1;
    dot.fadeOutDelay = 1000;
    dot.fadeOutSpeed = -1;
    dot.killOutsideScreen = false;
    dot.lifeTime = 1500;
    dot.blendMode = "add";
    defineType(kHighScoreParticleId, dot, "Collectibles-sheet", "highscore_particle");
}

std::string ParticleHighScore::newEmitter() {
    return makeEmitter(kHighScoreParticleId, {.loop = true, .autoDestroy = true, .emissionRate = 40, .duration = 1500});
}

std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> ParticleHighScore::retrieveEmitter() {
    return retrieve(newEmitter());
}

void ParticleHighScore::deleteEmitters() { deleteAll(Teardown::ClearStopDelete); }

}  // namespace pv
