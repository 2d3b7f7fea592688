// ParticleLillypad: lily-pad petals.
#include "pondvault/run/ParticleLillypad.h"

namespace pv {

// Makes emitters of a single petal type, with the naming and bookkeeping left to the base class.
ParticleLillypad::ParticleLillypad(vl::Context& context)
    : ParticlePreset(context, "lillypadEmitterId", "lillypad-preset.json", {kLillypadParticleId}) {}

std::string ParticleLillypad::newEmitter() { return makeEmitter(kLillypadParticleId); }

std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> ParticleLillypad::retrieveEmitter() {
    return retrieve(newEmitter());
}

// Clearing goes by name, so petals of emitters that already destroyed themselves disappear too.
void ParticleLillypad::deleteEmitters() { deleteAll(Teardown::ClearStopDelete); }

}  // namespace pv
