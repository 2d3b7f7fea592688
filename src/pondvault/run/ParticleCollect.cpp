// ParticleCollect: collect bursts.
#include "pondvault/run/ParticleCollect.h"

#include <algorithm>
#include <array>

#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

namespace {

struct SparkColour {
    std::string_view emitterType;
    std::string_view particleType;
    std::array<double, 3> color;  // 0 to 255
};

constexpr std::array<SparkColour, 7> kSparks{{
    {kCollectEmitterType1, "yellowCollectParticleId", {255, 240, 0}},
    {kCollectEmitterType2, "blueCollectParticleId", {0, 237, 255}},
    {kCollectEmitterType3, "redCollectParticleId", {255, 0, 0}},
    {kCollectEmitterType4, "greenCollectParticleId", {78, 255, 0}},
    {kCollectEmitterType5, "carminCollectParticleId", {255, 0, 54}},
    {kCollectEmitterType6, "bronzeCollectParticleId", {255, 90, 0}},
    {kCollectEmitterType7, "tealCollectParticleId", {0, 186, 255}},
}};

}  // namespace

std::string_view ParticleCollect::particleTypeFor(std::string_view emitterType) {
    for (const SparkColour& spark : kSparks) {
        if (spark.emitterType == emitterType) return spark.particleType;
    }
    return {};
}

ParticleCollect::ParticleCollect(vl::Context& context) : ParticlePreset(context, "collectEmitterId") {
    vl::ParticleProperties spark;
    spark.velocityStart = 100;
    spark.velocityVariation = 0;
    spark.directionVariation = 360;
    spark.weight = 0;
    spark.emissionShape = 1;
    spark.emissionRadius = 0;
    spark.alphaStart = 1;
    spark.scaleStart = 1;
    spark.scaleVariation = -0.2;
    spark.scaleInSpeed = 0;
    spark.scaleMax = 0;
    spark.scaleOutSpeed = -2.2;
    spark.scaleOutDelay = 0;
    spark.killOutsideScreen = false;
    spark.lifeTime = 400;
    spark.blendMode = "add";
    for (const SparkColour& colour : kSparks) {
        spark.colorStart = colour.color;
        defineType(std::string(colour.particleType), spark, "Collectibles-sheet", "pickup_particle");
    }
}

std::string ParticleCollect::newEmitter(std::string_view emitterType) {
    const std::string_view type = particleTypeFor(emitterType);
    if (type.empty()) throw vl::Error("ERROR : ParticleCollect : newEmitter - unknown emitter type " + std::string(emitterType));
    // Every pickup makes a burst that destroys itself: the list keeps only
    // those still there, so it does not grow by one a pickup.
    forgetGoneEmitters();
    return makeEmitter(std::string(type), {.loop = false, .autoDestroy = true, .emissionRate = double(drawWhole(4, 7)),
                                           .duration = 1000});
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
