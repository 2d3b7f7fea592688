// VLParticles update: the per-frame step of the particle engine. It advances
// the engine clock, runs the active emitters (following, sound, owing and
// making particles, ending runs), then moves, scales, turns, fades, pushes
// through force fields, tints, bounces and kills every live particle.
#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace vl {

namespace {

constexpr double kRadians = VLParticles::PI / 180.0;
constexpr double kDegrees = 180.0 / VLParticles::PI;

// A plain image that can show another bitmap or frame: particles that die
// by age leave theirs in the slot, and the next image particle there shows it again.
class ParticleImage : public platform::Image {
public:
    ParticleImage() : Image(nullptr, 0, 0) {}
    void show(const std::shared_ptr<const platform::Bitmap>& bitmap, double width, double height, float u0 = 0,
              float v0 = 0, float u1 = 1, float v1 = 1) {
        if (bitmap_ != bitmap) bitmap_ = bitmap;
        width_ = width, height_ = height;
        u0_ = u0, v0_ = v0, u1_ = u1, v1_ = v1;
    }
};

// Turns a speed to `degrees`, keeping its magnitude.
void turnSpeed(double& xSpeed, double& ySpeed, double degrees) {
    const double magnitude = std::hypot(xSpeed, ySpeed);
    xSpeed = std::sin(degrees * kRadians) * magnitude;
    ySpeed = -std::cos(degrees * kRadians) * magnitude;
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
};

void VLParticles::Update() {
    if (gSystemFrozen > 0) return;
    const double time = now();
    if (gLastTime == 0) gLastTime = time;
    double step = (time - gLastTime) * timeScale;
    gLastTime = time;
    if (step == 0) step = 1;
    cachedParent_ = nullptr;

    // Emitters registered now are each visited once, also when one before them goes.
    emitterPass_.assign(emitterOrder_.begin(), emitterOrder_.end());
    for (const auto& emitter : emitterPass_) {
        if (emitter->registered_ && emitter->active) runEmitter(*emitter, time, step);
    }
    emitterPass_.clear();

    gParticlesRendered = 0;
    const int highest = gMaxParticles;
    for (int slot = 1; slot <= highest && slot <= static_cast<int>(particles_.size()); ++slot) {
        if (!particles_[static_cast<size_t>(slot) - 1].alive) continue;
        ++gParticlesRendered;
        updateParticle(slot, time, step);
    }

    for (int i = gMaxParticles; i >= 1; --i) {
        gMaxParticles = i;
        if (i <= static_cast<int>(particles_.size()) && particles_[static_cast<size_t>(i) - 1].alive) break;
    }
    cachedParent_ = nullptr;
}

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

void VLParticles::playEmitterSound(VLParticleEmitter& emitter, double time) {
    if (!emitter.Sound || emitter.soundChannel != 0 || !(time - emitter.startTime > emitter.soundDelay)) return;
    if (audio_ == nullptr) return;
    if (emitter.SoundProperties.channel > 0) audio_->stop(emitter.SoundProperties.channel);
    emitter.soundChannel = audio_->play(*emitter.Sound, emitter.SoundProperties);
}

// --- making one particle --------------------------------------------------------

int VLParticles::takeSlot() {
    int slot;
    if (!freeSlots_.empty()) {
        std::pop_heap(freeSlots_.begin(), freeSlots_.end(), std::greater<>());
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        particles_.emplace_back();
        slot = static_cast<int>(particles_.size());
    }
    if (slot > gMaxParticles) gMaxParticles = slot;
    return slot;
}

void VLParticles::releaseSlot(int slot) {
    freeSlots_.push_back(slot);
    std::push_heap(freeSlots_.begin(), freeSlots_.end(), std::greater<>());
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

void VLParticles::resolveFrames(ParticleType& type) {
    const void* source[3] = {type.ImageSheet.get(), type.SheetInfo.get(), &*type.frames};
    if (std::equal(std::begin(source), std::end(source), std::begin(type.frameRefsSource)) &&
        type.frameRefs.size() == type.frames->size()) {
        return;
    }
    std::copy(std::begin(source), std::end(source), std::begin(type.frameRefsSource));
    const platform::SheetInfo& info = type.SheetInfo ? *type.SheetInfo : type.ImageSheet->info();
    type.frameRefs.clear();
    for (const std::string& name : *type.frames) {
        const std::optional<int> number = info.indexOf(name);
        const platform::SheetFrame* frame = number ? info.frame(*number) : nullptr;
        if (frame == nullptr) {
            type.frameRefs.emplace_back();
            continue;
        }
        ParticleType::FrameRef ref{frame->width, frame->height, 0, 0, 0, 0};
        type.ImageSheet->frameTexture(*frame, ref.u0, ref.v0, ref.u1, ref.v1);
        type.frameRefs.emplace_back(ref);
    }
}

std::shared_ptr<platform::DisplayObject> VLParticles::makeDisplayObject(Particle& particle, ParticleType& type,
                                                                        platform::Group& parent, double x,
                                                                        double y) {
    auto reuseImage = [&]() -> ParticleImage& {
        if (particle.reusable && particle.object) {
            if (particle.object->parent() != &parent) parent.insert(particle.object);
            return static_cast<ParticleImage&>(*particle.object);
        }
        if (particle.object) particle.object->removeSelf();
        auto image = std::make_shared<ParticleImage>();
        parent.insert(image);
        particle.object = image;
        particle.reusable = true;
        return *image;
    };
    auto fresh = [&](std::shared_ptr<platform::DisplayObject> object) {
        if (particle.object) particle.object->removeSelf();
        particle.object = std::move(object);
        particle.reusable = false;
        return particle.object;
    };

    if (type.ImageSheet && !type.AnimationInfo) {
        if (!type.frames || type.frames->empty()) return nullptr;
        resolveFrames(type);
        const auto pick = static_cast<size_t>(random_.next() * static_cast<double>(type.frameRefs.size()));
        const auto& frame = type.frameRefs[std::min(pick, type.frameRefs.size() - 1)];
        if (!frame) return nullptr;
        ParticleImage& image = reuseImage();
        image.show(type.ImageSheet->bitmap(), frame->width, frame->height, frame->u0, frame->v0, frame->u1,
                   frame->v1);
        image.keepAlive = type.ImageSheet;
        image.setAnchor(type.xReference, type.yReference);
    } else if (type.ImageSheet) {
        auto sprite = display_.newSprite(&parent, type.ImageSheet, *type.AnimationInfo);
        sprite->setAnchor(type.xReference, type.yReference);
        sprite->play();
        fresh(sprite);
    } else if (type.text) {
        platform::TextParams params;
        params.text = *type.text;
        params.font = type.font;
        params.fontSize = type.fontSize;
        params.color = platform::Color{static_cast<float>(type.textColor[0] / 255),
                                       static_cast<float>(type.textColor[1] / 255),
                                       static_cast<float>(type.textColor[2] / 255), 1};
        auto text = display_.newText(&parent, params, x, y);
        text->setAnchor(type.xReference, type.yReference);
        fresh(text);
    } else if (!type.SpriteSet) {
        if (type.bitmaps.empty()) return nullptr;
        const auto pick = static_cast<size_t>(random_.next() * static_cast<double>(type.bitmaps.size()));
        const auto& bitmap = type.bitmaps[std::min(pick, type.bitmaps.size() - 1)];
        if (!bitmap) return nullptr;
        ParticleImage& image = reuseImage();
        image.show(bitmap, type.imageWidth, type.imageHeight);
        image.keepAlive.reset();
        image.setAnchor(type.xReference, type.yReference);
    } else if (gSpriteAPI) {
        auto sprite = gSpriteAPI->newSprite(type.SpriteSet);
        if (!sprite) return nullptr;
        parent.insert(sprite);
        gSpriteAPI->prepare(*sprite, type.animSequence);
        gSpriteAPI->play(*sprite);
        fresh(sprite);
    } else {
        const std::string rule(56, '-');
        print(rule);
        print("!!! Sparkwell.Update(): SPRITE API NOT SET! USE UseSpriteAPI() TO SET A REFERENCE!");
        print(rule);
        return nullptr;
    }
    platform::DisplayObject& object = *particle.object;
    object.setVisible(true);
    object.setPosition(x, y);
    return particle.object;
}

void VLParticles::makeParticle(VLParticleEmitter& emitter, const EmissionPoint& point,
                               const std::shared_ptr<ParticleType>& shared, double radius, double time) {
    ParticleType& type = *shared;
    const int slot = takeSlot();
    Particle& particle = particles_[static_cast<size_t>(slot) - 1];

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
    object.setBlendMode(type.blend);
    particle.takesFill = true;
    particle.currColor = type.colorStart;
    setFill(particle);
    if (type.TapListener) particle.tapId = object.addTapListener(type.TapListener);
    if (type.TouchListener) particle.touchId = object.addTouchListener(type.TouchListener);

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
            const double across = (base - 90) * kRadians;
            x = px + (radius - s) * std::sin(across);
            y = py + (radius - s) * -std::cos(across);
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

    particle.alfa = type.alphaStart + random_.next() * type.alphaVariation;
    particle.alphaMax = type.alphaMax + random_.next() * type.alphaMaxVariation;
    particle.alphaMin = type.alphaMin + random_.next() * type.alphaMinVariation;
    particle.scale = type.scaleStart + random_.next() * type.scaleVariation;
    particle.emitterAlpha = point.alpha;
    particle.emitterScale = point.scale;

    double direction = base;
    if (!type.faceEmitter) {
        particle.rotation = type.rotationStart + std::ceil(random_.next() * type.rotationVariation);
        if (type.useEmitterRotation) particle.rotation += base;
    } else {
        const double away = std::atan2(y - py, x - px) * kDegrees;
        particle.rotation = *type.faceEmitter ? away - 90 : away + 90;
        direction = particle.rotation;
    }

    particle.startTime = time;
    particle.killTime = time + type.lifeTime;
    particle.fadeOutTime = time + type.fadeOutDelay;
    particle.scaleOutTime = time + type.scaleOutDelay;
    particle.PType = shared;
    particle.emitterName = emitter.sharedName_;
    particle.carriesListener = emitter.hasListener();
    particle.currFXField = 0;

    const double d = (direction + type.directionStart - type.directionVariation * 0.5 +
                      random_.next() * type.directionVariation) * kRadians;
    particle.xSpeed = std::sin(d) * (type.vs + random_.next() * type.vv);
    particle.ySpeed = -std::cos(d) * (type.vs + random_.next() * type.vv);
    particle.weight = (type.we + random_.next() * type.wv) * gGravity;
    if (type.randomMotionMode != 0) {
        particle.lastRandomMotion = -1000;
        particle.nextRandomDir = particle.currRandomDir = particle.rotation;
    }

    if (type.DrawParent) {
        const platform::Point content = point.parent->localToContent(x, y);
        const platform::Point local = type.DrawParent->contentToLocal(content.x, content.y);
        x = local.x, y = local.y;
    }
    particle.x = particle.lastX = x;
    particle.y = particle.lastY = y;
    object.setPosition(x, y);
    object.setRotation(particle.rotation);

    particle.isPhysicsParticle = false;
    particle.alive = true;
    if (type.PhysicsMaterial && physics_ != nullptr) {
        particle.body = physics_->createBodyOn(particle.object, *type.PhysicsMaterial);
        if (physics_->isValid(particle.body)) {
            particle.isPhysicsParticle = true;
            particle.reusable = false;  // the body lives with this object; it is not shown again
            physics_->setLinearVelocity(particle.body, particle.xSpeed * 1000, particle.ySpeed * 1000);
            physics_->setAngularVelocity(particle.body, type.rc * 1000);
            if (type.PhysicsProperties) applyBodyProperties(*physics_, particle.body, *type.PhysicsProperties);
        }
    }
}

void VLParticles::setFill(Particle& particle) {
    particle.object->setFillColor(platform::Color{static_cast<float>(particle.currColor[0] / 255),
                                                  static_cast<float>(particle.currColor[1] / 255),
                                                  static_cast<float>(particle.currColor[2] / 255), 1});
}

// --- the particle pass ------------------------------------------------------------

const platform::Matrix& VLParticles::contentTransformOf(platform::Group* parent) {
    if (parent != cachedParent_) {
        cachedParent_ = parent;
        cachedTransform_ = parent != nullptr ? parent->contentTransform() : platform::Matrix{};
    }
    return cachedTransform_;
}

bool VLParticles::stillAlive(int slot) const {
    return slot <= static_cast<int>(particles_.size()) && particles_[static_cast<size_t>(slot) - 1].alive;
}

void VLParticles::moveParticle(Particle& particle, const ParticleType& type, double time, double step) {
    particle.lastX = particle.x;
    particle.lastY = particle.y;
    particle.x += step * particle.xSpeed * particle.emitterScale;
    particle.y += step * particle.ySpeed * particle.emitterScale;
    if (type.vc != 0) {
        particle.xSpeed += step * particle.xSpeed * type.vc;
        particle.ySpeed += step * particle.ySpeed * type.vc;
    }
    if (type.randomMotionMode == 1) {
        if (time - particle.lastRandomMotion > type.randomMotionInterval) {
            particle.lastRandomMotion = time;
            particle.nextRandomDir += -type.randomMotionAmount * 0.5 + random_.next() * type.randomMotionAmount;
            turnSpeed(particle.xSpeed, particle.ySpeed, particle.nextRandomDir);
        }
    } else if (type.randomMotionMode != 0) {
        if (time - particle.lastRandomMotion > type.randomMotionInterval) {
            particle.lastRandomMotion = time;
            particle.nextRandomDir = particle.currRandomDir - type.randomMotionAmount * 0.5 +
                                     random_.next() * type.randomMotionAmount;
        }
        particle.currRandomDir += (particle.nextRandomDir - particle.currRandomDir) / 8;
        turnSpeed(particle.xSpeed, particle.ySpeed, particle.currRandomDir);
    }
    particle.ySpeed += step * particle.weight;

    if (time < particle.scaleOutTime || type.so == 0) {
        particle.scale += step * type.si;
    } else {
        particle.scale += step * type.so;
        if (type.scaleLoop.value_or(false)) {
            if (particle.scale < type.scaleStart) {
                particle.scale = type.scaleStart;
                particle.scaleOutTime = time + type.scaleOutDelay;
            }
        } else if (particle.scale < 0.01) {
            particle.killTime = time;
        }
    }
    if (type.scaleMax > 0 && particle.scale > type.scaleMax) particle.scale = type.scaleMax;

    if (!type.autoOrientation) {
        particle.rotation += step * type.rc;
    } else {
        particle.rotation = std::atan2(particle.lastY - particle.y, particle.lastX - particle.x) * kDegrees - 90;
    }
}

void VLParticles::steerPhysicsParticle(Particle& particle, const ParticleType& type, double time) {
    const platform::DisplayObject& object = *particle.object;
    particle.lastX = particle.x;
    particle.lastY = particle.y;
    particle.x = object.x();
    particle.y = object.y();
    particle.rotation = object.rotation();
    if (type.randomMotionMode == 0 || !(time - particle.lastRandomMotion > type.randomMotionInterval)) return;
    particle.lastRandomMotion = time;
    particle.nextRandomDir += -type.randomMotionAmount * 0.5 + random_.next() * type.randomMotionAmount;
    const platform::PhysicsPoint velocity = physics_->linearVelocity(particle.body);
    double vx = velocity.x, vy = velocity.y;
    turnSpeed(vx, vy, particle.nextRandomDir);
    physics_->setLinearVelocity(particle.body, vx, vy);
}

void VLParticles::fadeParticle(Particle& particle, const ParticleType& type, double time, double step) {
    if (time < particle.fadeOutTime || type.fo == 0) {
        particle.alfa += step * type.fi;
    } else {
        particle.alfa += step * type.fo;
        if (type.fadeLoop.value_or(false)) {
            if (particle.alfa < type.alphaStart) {
                particle.alfa = type.alphaStart;
                particle.fadeOutTime = time + type.fadeOutDelay;
            }
        } else if (particle.alfa < 0.01) {
            particle.killTime = time;
        }
    }
    particle.alfa = std::max(std::min(particle.alfa, particle.alphaMax), particle.alphaMin);
}

void VLParticles::updateParticle(int slot, double time, double step) {
    Particle* particle = &particles_[static_cast<size_t>(slot) - 1];
    // The particle holds its type; after a listener ran, it is checked to be alive still.
    const ParticleType& type = *particle->PType;

    if (particle->isPhysicsParticle) {
        steerPhysicsParticle(*particle, type, time);
    } else {
        moveParticle(*particle, type, time, step);
    }
    fadeParticle(*particle, type, time, step);

    if (!fieldOrder_.empty()) {
        applyFields(slot, time, step);
        if (!stillAlive(slot)) return;  // a field listener removed it
        particle = &particles_[static_cast<size_t>(slot) - 1];
    }

    if (type.colorChange && particle->takesFill) {
        particle->currColor[0] = std::clamp(particle->currColor[0] + step * type.ccR, 0.0, 255.0);
        particle->currColor[1] = std::clamp(particle->currColor[1] + step * type.ccG, 0.0, 255.0);
        particle->currColor[2] = std::clamp(particle->currColor[2] + step * type.ccB, 0.0, 255.0);
        setFill(*particle);
    }
    if (type.killOutsideScreen || type.bounceX || type.bounceY) applyEdges(*particle, type, time);

    const double shown = particle->emitterAlpha * particle->alfa;
    const double alpha = shown > 0.01 ? shown : 0;
    const double scale = particle->emitterScale * particle->scale;
    if (particle->reusable) {
        // Our own image class overrides none of these: the calls need no dispatch.
        using Base = platform::DisplayObject;
        auto& image = static_cast<ParticleImage&>(*particle->object);
        image.Base::setX(particle->x);
        image.Base::setY(particle->y);
        image.Base::setRotation(particle->rotation);
        image.Base::setXScale(scale);
        image.Base::setYScale(scale);
        image.Base::setAlpha(alpha);
    } else {
        platform::DisplayObject& object = *particle->object;
        if (!particle->isPhysicsParticle) {
            object.setPosition(particle->x, particle->y);
            object.setRotation(particle->rotation);
            object.setScale(scale, scale);
        }
        object.setAlpha(alpha);
    }

    if (particle->killTime <= time) killParticle(slot);
}

void VLParticles::applyEdges(Particle& particle, const ParticleType& type, double time) {
    const platform::Point origin = contentTransformOf(particle.object->parent()).apply(particle.x, particle.y);
    const std::array<double, 4>& area = *type.drawArea;
    const bool physics = particle.isPhysicsParticle;
    if (origin.x < area[0] || origin.x > area[2]) {
        if (type.bounceX && !physics) {
            particle.xSpeed = -type.bounciness * particle.xSpeed;
            particle.x = particle.lastX;
        } else if (type.killOutsideScreen) {
            particle.killTime = time;
        }
    } else if (origin.y < area[1] || origin.y > area[3]) {
        if (type.bounceY && !physics) {
            particle.ySpeed = -type.bounciness * particle.ySpeed;
            particle.y = particle.lastY;
        } else if (type.killOutsideScreen) {
            particle.killTime = time;
        }
    }
}

void VLParticles::killParticle(int slot) {
    const Particle& particle = particles_[static_cast<size_t>(slot) - 1];
    if (particle.carriesListener) {
        killEvent_["x"] = particle.x;
        killEvent_["y"] = particle.y;
        killEvent_["rotation"] = particle.object->rotation();
        killEvent_["alpha"] = particle.object->alpha();
        killEvent_["scale"] = particle.object->xScale();
        killEvent_["xSpeed"] = particle.xSpeed;
        killEvent_["ySpeed"] = particle.ySpeed;
        killEvent_["typeName"].get_ref<std::string&>() = particle.PType->name;
        killEvent_["particleIndex"] = slot;
        killEvent_["emitterName"].get_ref<std::string&>() = *particle.emitterName;
        runtime_.events().dispatch("particleKilled", killEvent_);
        if (!stillAlive(slot)) return;
    }
    deleteParticle(slot, true);
}

// --- force fields ----------------------------------------------------------------------

void VLParticles::applyFields(int slot, double time, double step) {
    for (size_t i = 0; i < fieldOrder_.size(); ++i) {
        Particle& particle = particles_[static_cast<size_t>(slot) - 1];
        const ParticleType& type = *particle.PType;
        VLFXField& field = *fieldOrder_[i];
        if (!field.enabled || field.fxID != type.fxID) continue;
        const double fx = field.x(), fy = field.y();
        const double distance = std::hypot(fx - particle.x, fy - particle.y);
        if (distance > field.radius) {
            if (particle.currFXField == field.uniqueID && field.Listener) {
                particle.currFXField = 0;
                if (!notifyField(field, "leave", slot)) return;
            }
            continue;
        }
        if (field.Listener) {
            const bool entering = particle.currFXField == 0;
            particle.currFXField = field.uniqueID;
            if (entering && !notifyField(field, "enter", slot)) return;
        }
        pushParticle(field, particles_[static_cast<size_t>(slot) - 1], distance, time, step);
    }
}

bool VLParticles::notifyField(VLFXField& field, const char* phase, int slot) {
    // Held for the call: the listener may delete the field or the particle.
    const std::shared_ptr<VLFXField> keep = std::static_pointer_cast<VLFXField>(field.shared_from_this());
    const FXFieldListener listener = field.Listener;
    const Particle& particle = particles_[static_cast<size_t>(slot) - 1];
    const std::shared_ptr<ParticleType> type = particle.PType;
    listener(FXFieldEvent{field.name, phase, field, slot, particle.x, particle.y, type->name});
    // Either may be gone now; the field step of this particle then ends.
    return stillAlive(slot) && field.registered_;
}

void VLParticles::pushParticle(VLFXField& field, Particle& particle, double distance, double time, double step) {
    const double fx = field.x(), fy = field.y();
    const double power = (1 - distance / field.radius) * field.strength;
    const double theta = std::atan2(fy - particle.y, fx - particle.x);
    const double ux = std::cos(theta), uy = std::sin(theta);
    const double wx = std::sin(field.rotation() * kRadians), wy = -std::cos(field.rotation() * kRadians);
    const double bounciness = particle.PType->bounciness;

    if (particle.isPhysicsParticle) {
        platform::PhysicsWorld& world = *physics_;
        switch (field.mode) {
            case 0:
                if (distance > 16) {
                    world.applyForce(particle.body, (fx - particle.x) * power, (fy - particle.y) * power, particle.x,
                                     particle.y);
                }
                break;
            case 1:
                world.applyForce(particle.body, (particle.x - fx) * power, (particle.y - fy) * power, particle.x,
                                 particle.y);
                break;
            case 2:
                particle.killTime = time;
                break;
            case 3:
                world.applyForce(particle.body, wx * power, wy * power, particle.x, particle.y);
                break;
            case 4:
                world.setLinearVelocity(particle.body, wx * field.strength, wy * field.strength);
                break;
            default:
                break;
        }
        return;
    }
    switch (field.mode) {
        case 0:
            if (distance > 16) {
                particle.xSpeed += (fx - particle.x) * power / 1500;
                particle.ySpeed += (fy - particle.y) * power / 1500;
            }
            break;
        case 1:
            particle.xSpeed = -ux * std::abs(particle.xSpeed) * bounciness;
            particle.ySpeed = -uy * std::abs(particle.ySpeed) * bounciness;
            break;
        case 2:
            particle.killTime = time;
            break;
        case 3:
            particle.xSpeed -= (particle.xSpeed - wx) * power / 1500;
            particle.ySpeed -= (particle.ySpeed - wy) * power / 1500;
            break;
        case 4:
            particle.xSpeed = wx * field.strength / 1000;
            particle.ySpeed = wy * field.strength / 1000;
            break;
        default:
            break;
    }
    particle.x = particle.lastX + particle.xSpeed * step;
    particle.y = particle.lastY + particle.ySpeed * step;
}

}  // namespace vl
