// ParticleTurbo: turbo puffs.
#include "pondvault/run/ParticleTurbo.h"

#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

ParticleTurbo::ParticleTurbo(vl::Context& context) : ParticlePreset(context, "turboEmitterId") {
    vl::ParticleProperties puff;
    puff.velocityStart = 100;
    puff.velocityVariation = 0;
    puff.directionVariation = 0;
    puff.weight = 0;
    puff.emissionShape = 0;
    puff.emissionRadius = 0;
    puff.scaleStart = 0.3;
    puff.scaleVariation = 0.3;
    puff.scaleInSpeed = 1;
    puff.scaleMax = 2;
    puff.alphaStart = 1;
    puff.fadeOutDelay = 200;
    puff.fadeOutSpeed = -0.8;
    puff.killOutsideScreen = false;
    puff.lifeTime = 1000;
    puff.blendMode = "normal";
    defineType(kTurboParticleId, puff, "Game-sheet", "effect_fart_particle");
}

std::string ParticleTurbo::newEmitter(double emissionRate) {
    return makeEmitter(kTurboParticleId, {.rotation = 180, .loop = true, .autoDestroy = true,
                                          .emissionRate = emissionRate, .duration = 1000});
}

std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> ParticleTurbo::retrieveEmitter(double emissionRate) {
    return retrieve(newEmitter(emissionRate));
}

void ParticleTurbo::deleteEmitters() { deleteAll(Teardown::StopClearDelete); }

}  // namespace pv
