// ParticleTurbo: turbo puffs.
#include "pondvault/run/ParticleTurbo.h"

namespace pv {

// Binds ParticlePreset to the turbo document and its single particle type; retrieveEmitter makes a
// new emitter on each call and passes its string to retrieve, while teardown uses the stop, clear,
// delete order.
ParticleTurbo::ParticleTurbo(vl::Context& context)
    : ParticlePreset(context, "turboEmitterId", "turbo-preset.json", {kTurboParticleId}) {}

std::string ParticleTurbo::newEmitter(std::optional<double> emissionRate) {
    return makeEmitter(kTurboParticleId, emissionRate);
}

std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> ParticleTurbo::retrieveEmitter(
    std::optional<double> emissionRate) {
    return retrieve(newEmitter(emissionRate));
}

void ParticleTurbo::deleteEmitters() { deleteAll(Teardown::StopClearDelete); }

}  // namespace pv
