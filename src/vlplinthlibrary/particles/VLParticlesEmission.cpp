// The particle engine's emitter pass: each active emitter follows its
// target, plays its sound and makes the particles it owes, in the lowest
// free slots, on its emission shape, then ends or starts its run again.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "vlplinthlibrary/particles/VLParticleImageArena.h"
#include "vlplinthlibrary/particles/VLParticleSteps.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "vlplinthlibrary/particles/VLParticlesInternal.h"

namespace vl {

namespace {

// Bit for bit, as a bound of -0 would clamp below 0 to another number.
bool hasDefaultLooks(const ParticleLooks& looks) {
    auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    return same(looks.alphaMax, kDefaultLooks.alphaMax) && same(looks.alphaMin, kDefaultLooks.alphaMin) &&
           same(looks.emitterAlpha, kDefaultLooks.emitterAlpha) && same(looks.emitterScale, kDefaultLooks.emitterScale);
}

// What a new particle's object shows besides its picture.
template <class Object>
void dress(Object& object, platform::BlendMode blend, platform::Color fill, double x, double y, double rotation) {
    object.setBlendMode(blend);
    object.setFillColor(fill);
    object.setX(x), object.setY(y);
    object.setRotation(rotation);
}

void applyBodyProperties(platform::PhysicsWorld& world, platform::BodyHandle body, const nlohmann::json& settings) {
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (value.is_number()) {
            const double number = value.get<double>();
            if (key == "linearDamping") world.setLinearDamping(body, number);
            if (key == "angularDamping") world.setAngularDamping(body, number);
            if (key == "gravityScale") world.setGravityScale(body, number);
            if (key == "angularVelocity") world.setAngularVelocity(body, number);
        } else if (value.is_boolean()) {
            const bool flag = value.get<bool>();
            if (key == "isBullet") world.setBullet(body, flag);
            if (key == "isFixedRotation") world.setFixedRotation(body, flag);
            if (key == "isSensor") world.setSensor(body, flag);
            if (key == "isAwake") world.setAwake(body, flag);
        }
    }
}

}  // namespace

// Where one emitter throws its particles in this update.
struct EmissionPoint {
    platform::Group* parent;
    double x, y, rotation, scale, alpha;
    // The direction across a line emitter at the angle last asked for,
    // the same for every birth of a pass unless a shape turns them.
    mutable double lineAngle = std::numeric_limits<double>::quiet_NaN(), lineSin = 0, lineCos = 0;

    void turnLineTo(double angle) const {
        if (angle == lineAngle) return;
        lineAngle = angle;
        const double across = (angle - 90) * kRadians;
        lineSin = std::sin(across);
        lineCos = std::cos(across);
    }
};

// --- the emitter pass -----------------------------------------------------------

void VLParticles::runEmitter(VLParticleEmitter& emitter, double time, double step) {
    platform::Group* parent = emitter.parent();
    if (parent == nullptr) return;  // its group left the display: skipped until it is back
    followTarget(emitter, *parent);
    playEmitterSound(emitter, time);
    EmissionPoint point{parent, emitter.x(), emitter.y(), emitter.rotation(), emitter.scale, emitter.alpha()};

    for (size_t i = 0; i < emitter.PTypeSettings.size(); ++i) {
        ParticleAttachment& record = emitter.PTypeSettings[i];
        if (!record.active || !(record.startTime < time)) continue;
        if (emitter.oneShot) {
            record.particlesToEmit = record.emissionRate * 1000;
        } else {
            record.particlesToEmit += step * record.emissionRate;
        }
        const std::shared_ptr<ParticleType> type = record.type;
        const double radius = type->emissionRadius * point.scale;
        while (record.particlesToEmit >= 1) {
            makeParticle(emitter, point, type, radius, time);
            record.particlesToEmit -= 1;
        }
        if (record.endTime < time || emitter.oneShot) record.active = false;
    }
    raiseBorn();  // before the emitter may stop or go

    const bool running = std::any_of(emitter.PTypeSettings.begin(), emitter.PTypeSettings.end(),
                                     [](const ParticleAttachment& record) { return record.active; });
    if (running) return;
    if (emitter.loop) {
        restartEmitter(emitter, emitter.oneShot);
    } else {
        stopEmitter(emitter);
        if (emitter.autoDestroy) DeleteEmitter(emitter.name);
    }
}

void VLParticles::followTarget(VLParticleEmitter& emitter, platform::Group& parent) {
    if (emitter.FollowObject.expired()) return;
    const std::shared_ptr<platform::DisplayObject> target = emitter.FollowObject.lock();
    platform::Group* targetParent = target->parent();
    if (targetParent == nullptr) {
        emitter.FollowObject.reset();  // the target left the display: following ends
        return;
    }
    const platform::Point content =
        targetParent->localToContent(target->x() + emitter.followXOff, target->y() + emitter.followYOff);
    const platform::Point local = parent.contentToLocal(content.x, content.y);
    emitter.setPosition(local.x, local.y);
    if (emitter.followRotation) emitter.setRotation(target->rotation() + emitter.followRotationOffset);
}

// --- making one particle --------------------------------------------------------

// Free slots are bits of freeSlots_ (bit n - 1 for slot n); the lowest is
// taken first, found from freeHint_, below which no bit is set.
int VLParticles::takeSlot() {
    int slot = 0;
    for (size_t word = freeHint_ / 64; word < freeSlots_.size(); ++word) {
        if (freeSlots_[word] == 0) continue;
        const int bit = std::countr_zero(freeSlots_[word]);
        freeSlots_[word] &= freeSlots_[word] - 1;
        slot = static_cast<int>(word * 64) + bit + 1;
        break;
    }
    if (slot == 0) {
        particles_.emplace_back();
        numbers_.addSlot();
        slot = static_cast<int>(particles_.size());
        if (freeSlots_.size() * 64 < particles_.size()) freeSlots_.push_back(0);
    }
    freeHint_ = static_cast<size_t>(slot);
    if (slot > gMaxParticles) gMaxParticles = slot;
    return slot;
}

// Births come in runs, and each touches its slot's record and image, cold
// since the slot's last particle was made: while one is made, those of the
// next free slot (in the same word of the set) are on their way.
void VLParticles::prefetchNextBirth() const {
    const size_t word = freeHint_ / 64;
    if (word >= freeSlots_.size() || freeSlots_[word] == 0) return;
    const size_t next = word * 64 + static_cast<size_t>(std::countr_zero(freeSlots_[word]));
    if (next >= particles_.size()) return;
    prefetchParticleLines(&particles_[next], 64);  // the line a plain birth touches
    // The engine's own class, when it is one of its images.
    if (const void* image = numbers_.ownImage[next]) prefetchParticleLines(image, sizeof(ParticleImage));
}

void VLParticles::releaseSlot(int slot) {
    const auto index = static_cast<size_t>(slot) - 1;
    freeSlots_[index / 64] |= std::uint64_t{1} << (index % 64);
    freeHint_ = std::min(freeHint_, index);
}

void VLParticles::placeOnShape(const VLParticleEmitter& emitter, const EmissionPoint& point, double& x, double& y,
                               double& rotation) {
    const auto& segments = emitter.Shape->Segments;
    const auto count = static_cast<double>(segments.size());
    const auto index = static_cast<size_t>(std::max(1.0, std::ceil(random_.next() * count)));
    const ParticleShapeSegment& segment = *segments[std::min(index, segments.size()) - 1];
    const double along = random_.next() * segment.myWidth;
    const platform::Point content = segment.localToContent(emitter.Shape->cornersOnly ? 0 : along, 0);
    const platform::Point local = point.parent->contentToLocal(content.x, content.y);
    x = local.x;
    y = local.y;
    rotation = emitter.Shape->useEmitterRotation ? point.rotation : point.rotation + segment.myAngle;
}

void VLParticles::makeParticle(VLParticleEmitter& emitter, const EmissionPoint& point,
                               const std::shared_ptr<ParticleType>& shared, double radius, double time) {
    ParticleType& type = *shared;
    const int slot = takeSlot();
    const size_t i = static_cast<size_t>(slot) - 1;
    ParticleSlot& particle = particles_[i];
    prefetchNextBirth();

    double px = point.x, py = point.y, base = point.rotation;
    if (emitter.Shape && !emitter.Shape->Segments.empty()) placeOnShape(emitter, point, px, py, base);

    platform::Group& drawParent = type.DrawParent ? *type.DrawParent : *point.parent;
    if (!makeDisplayObject(particle, type, drawParent, px, py)) {
        releaseSlot(slot);  // no object to show: the owed particle is spent all the same
        return;
    }
    platform::DisplayObject& object = *particle.object;

    if (!type.sounds.empty() && audio_ != nullptr) {
        const auto pick = static_cast<size_t>(random_.next() * static_cast<double>(type.sounds.size()));
        audio_->play(type.sounds[std::min(pick, type.sounds.size() - 1)], type.soundProps);
    }
    particle.takesFill = true;
    numbers_.color[i] = type.colorStart;
    if (type.TapListener || type.TouchListener) {
        if (type.TapListener) particle.tapId = object.addTapListener(type.TapListener);
        if (type.TouchListener) particle.touchId = object.addTouchListener(type.TouchListener);
        particle.listensToTouches = true;
    }

    // Position on the emission shape.
    double x = px, y = py;
    auto stepOrDraw = [&](double limit) {
        if (!type.emissionStep) return random_.next() * limit;
        const double place = type.lastEmissionStep;
        type.lastEmissionStep += *type.emissionStep;
        if (type.lastEmissionStep > limit) type.lastEmissionStep = 0;
        return place;
    };
    switch (type.emissionShape) {
        case 0:
            break;
        case 1: {
            const double s = stepOrDraw(2 * radius);
            point.turnLineTo(base);
            x = px + (radius - s) * point.lineSin;
            y = py + (radius - s) * -point.lineCos;
            break;
        }
        case 2:
        case 3: {
            const double s = stepOrDraw(360) * kRadians;
            const double distance = type.emissionShape == 2 ? radius : random_.next() * radius;
            x = px + distance * std::sin(s);
            y = py + distance * -std::cos(s);
            break;
        }
        default:
            x = object.x(), y = object.y();
            break;
    }
    x += type.xOffset * point.scale;
    y += type.yOffset * point.scale;

    numbers_.motion[i].alfa = type.alphaStart + random_.next() * type.alphaVariation;
    const ParticleLooks looks{type.alphaMax + random_.next() * type.alphaMaxVariation,
                              type.alphaMin + random_.next() * type.alphaMinVariation, point.alpha, point.scale};
    numbers_.motion[i].scale = type.scaleStart + random_.next() * type.scaleVariation;

    double direction = base;
    if (!type.faceEmitter) {
        numbers_.motion[i].rotation = type.rotationStart + std::ceil(random_.next() * type.rotationVariation);
        if (type.useEmitterRotation) numbers_.motion[i].rotation += base;
    } else {
        const double away = std::atan2(y - py, x - px) * kDegrees;
        numbers_.motion[i].rotation = *type.faceEmitter ? away - 90 : away + 90;
        direction = numbers_.motion[i].rotation;
    }

    numbers_.motion[i].killTime = time + type.lifeTime;
    numbers_.motion[i].fadeOutTime = time + type.fadeOutDelay;
    numbers_.scaleOutTime[i] = time + type.scaleOutDelay;
    numbers_.motion[i].parent = nullptr;  // read at the first edge check
    // Mostly the same as the slot's last particle's: their counts are left alone.
    if (particle.PType != shared) particle.PType = shared;
    if (particle.emitterName != emitter.sharedName_) particle.emitterName = emitter.sharedName_;
    particle.carriesListener = emitter.hasListener();
    particle.currFXField = 0;

    const double d = (direction + type.directionStart - type.directionVariation * 0.5 +
                      random_.next() * type.directionVariation) * kRadians;
    numbers_.motion[i].xSpeed = std::sin(d) * (type.vs + random_.next() * type.vv);
    numbers_.motion[i].ySpeed = -std::cos(d) * (type.vs + random_.next() * type.vv);
    numbers_.motion[i].weight = (type.we + random_.next() * type.wv) * gGravity;
    if (type.randomMotionMode != 0) {
        particle.lastRandomMotion = -1000;
        particle.nextRandomDir = particle.currRandomDir = numbers_.motion[i].rotation;
    }

    if (type.DrawParent) {
        const platform::Point content = point.parent->localToContent(x, y);
        const platform::Point local = type.DrawParent->contentToLocal(content.x, content.y);
        x = local.x, y = local.y;
    }
    numbers_.motion[i].x = numbers_.lastX[i] = x;
    numbers_.motion[i].y = numbers_.lastY[i] = y;
    if (particle.reusable) {
        dress(static_cast<ParticleImage&>(object), type.blend, fillOf(numbers_.color[i]), x, y, numbers_.motion[i].rotation);
    } else {
        dress(object, type.blend, fillOf(numbers_.color[i]), x, y, numbers_.motion[i].rotation);
    }

    particle.isPhysicsParticle = false;
    particle.alive = true;
    const bool ownLooks = !hasDefaultLooks(looks);
    if (ownLooks) numbers_.looks[i] = looks;
    numbers_.live[i] = static_cast<std::uint8_t>(kLivePlain | (ownLooks ? kOwnLooks : 0));
    if (type.PhysicsMaterial && physics_ != nullptr) {
        raiseBorn();  // the body starts where its object is in its group
        particle.body = physics_->createBodyOn(particle.object, *type.PhysicsMaterial);
        particle.holdsBody = true;
        if (physics_->isValid(particle.body)) {
            particle.isPhysicsParticle = true;
            numbers_.live[i] = static_cast<std::uint8_t>(kLivePhysics | (ownLooks ? kOwnLooks : 0));
            particle.reusable = false;  // the body lives with this object; it is not shown again
            physics_->setLinearVelocity(particle.body, numbers_.motion[i].xSpeed * 1000, numbers_.motion[i].ySpeed * 1000);
            physics_->setAngularVelocity(particle.body, type.rc * 1000);
            if (type.PhysicsProperties) applyBodyProperties(*physics_, particle.body, *type.PhysicsProperties);
        }
    }
    numbers_.ownImage[i] = particle.reusable ? particle.object.get() : nullptr;
    numbers_.motion[i].type = &type;
}

}  // namespace vl
