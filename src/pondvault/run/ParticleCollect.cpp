// ParticleCollect: collect bursts.
#include "pondvault/run/ParticleCollect.h"

#include <array>
#include <string>
#include <vector>

#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

namespace {

// The particle type of each collect emitter type; the types' colours and the
// rest of their properties are in the preset's document.
struct CollectSparkType {
    std::string_view emitterType;
    std::string_view particleType;
};

constexpr std::array<CollectSparkType, 7> kCollectSparkTypes{{
    {kCollectEmitterType1, "yellowCollectParticleId"},
    {kCollectEmitterType2, "blueCollectParticleId"},
    {kCollectEmitterType3, "redCollectParticleId"},
    {kCollectEmitterType4, "greenCollectParticleId"},
    {kCollectEmitterType5, "carminCollectParticleId"},
    {kCollectEmitterType6, "bronzeCollectParticleId"},
    {kCollectEmitterType7, "tealCollectParticleId"},
}};

std::vector<std::string> collectSparkTypeNames() {
    std::vector<std::string> names;
    for (const CollectSparkType& spark : kCollectSparkTypes) names.emplace_back(spark.particleType);
    return names;
}

}  // namespace

std::string_view ParticleCollect::particleTypeFor(std::string_view emitterType) {
    for (const CollectSparkType& spark : kCollectSparkTypes) {
        if (spark.emitterType == emitterType) return spark.particleType;
    }
    return {};
}

ParticleCollect::ParticleCollect(vl::Context& context)
    : ParticlePreset(context, "collectEmitterId", "collect-preset.json", collectSparkTypeNames()) {}

std::string ParticleCollect::newEmitter(std::string_view emitterType) {
    const std::string_view type = particleTypeFor(emitterType);
    if (type.empty()) throw vl::Error("ERROR : ParticleCollect : newEmitter - unknown emitter type " + std::string(emitterType));
    // Every pickup makes a burst that destroys itself: the list keeps only
    // those still there, so it does not grow by one a pickup.
    forgetGoneEmitters();
    return makeEmitter(std::string(type));
}

std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> ParticleCollect::retrieveEmitter(
    std::string_view emitterType) {
    return retrieve(newEmitter(emitterType));
}

void ParticleCollect::stopEmitter(const std::string& name) {
    engine_.ClearParticles(name);
    engine_.StopEmitter(name);
}

void ParticleCollect::deleteEmitter(const std::string& name) {
    stopEmitter(name);
    engine_.DeleteEmitter(name);
    forget(name);
}

void ParticleCollect::deleteEmitters() { deleteAll(Teardown::StopDelete); }

}  // namespace pv
