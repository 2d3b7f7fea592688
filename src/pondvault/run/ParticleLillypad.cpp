// ParticleLillypad: lily-pad petals.
#include "pondvault/run/ParticleLillypad.h"

#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

ParticleLillypad::ParticleLillypad(vl::Context& context) : ParticlePreset(context, "lillypadEmitterId") {
    vl::ParticleProperties petal;
    petal.velocityStart = 100;
    petal.velocityVariation = 200;
    petal.directionVariation = 50;
    petal.weight = 0.2;
    petal.rotationStart = -45;
    petal.rotationVariation = 90;
    petal.rotationChange = 45;
    petal.emissionShape = 0;
    petal.emissionRadius = 45;
    petal.killOutsideScreen = true;
    petal.lifeTime = 5000;
    petal.blendMode = "normal";
    defineType(kLillypadParticleId, petal, "Obstacles1-sheet", "lilypetal");
}

std::string ParticleLillypad::newEmitter() {
    return makeEmitter(kLillypadParticleId,
                       {.loop = false, .autoDestroy = true, .emissionRate = double(drawWhole(10, 15)), .duration = 1500});
}

std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> ParticleLillypad::retrieveEmitter() {
    return retrieve(newEmitter());
}

void ParticleLillypad::deleteEmitters() { deleteAll(Teardown::ClearStopDelete); }

}  // namespace pv
