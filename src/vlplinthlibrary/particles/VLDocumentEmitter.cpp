// VLDocumentEmitter: simulation and drawing of an emitter description
// document. Gravity emitters (emitterType 0) throw particles at an angle
// (degrees, 0 to the right, 90 up) with gravity and radial and tangential
// acceleration; radial emitters (1) turn particles around the centre while
// their radius runs from maxRadius to minRadius. Sizes, rotations and
// colours run from their start to their finish values over each life.
#include "vlplinthlibrary/particles/VLDocumentEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Resources.h"

namespace vl {

namespace {
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// The four tables share one order, red, green, blue, alpha, because emitOne() uses the same index
// for them and for a particle's color and colorDelta.
const char* const kStartColor[4] = {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha"};
const char* const kStartVariance[4] = {"startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
                                       "startColorVarianceAlpha"};
const char* const kFinishColor[4] = {"finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"};
const char* const kFinishVariance[4] = {"finishColorVarianceRed", "finishColorVarianceGreen",
                                        "finishColorVarianceBlue", "finishColorVarianceAlpha"};
}  // namespace

VLDocumentEmitter::VLDocumentEmitter(platform::Runtime& runtime, platform::Random& random,
                                     platform::Resources& resources, nlohmann::json description)
    : runtime_(runtime), random_(random), description_(std::move(description)) {
    type_ = static_cast<int>(number("emitterType"));
    capacity_ = static_cast<size_t>(std::max(0.0, number("maxParticles")));
    // A missing duration becomes -1, which step() treats as emission without end.
    duration_ = number("duration", -1);
    const double lifespan = number("particleLifespan");
    // The rate fills the array just once per lifespan: 100 particles living 2 seconds give 50 a
    // second. A lifespan of zero or less gives rate 0, so nothing is emitted.
    rate_ = lifespan > 0 ? static_cast<double>(capacity_) / lifespan : 0;
    // All slots exist from here on, so emitting and removing particles only moves live_ and never
    // reallocates.
    particles_.resize(capacity_);
    // json::value() throws if the description is no object or this field is no text, so a caller
    // must check both first, as descriptionProblem() does. Without a name texture_ stays null.
    const std::string texture = description_.value("textureFileName", "");
    if (!texture.empty()) texture_ = resources.bitmap(texture);
    if (number("blendFuncDestination") == 1) setBlendMode(platform::BlendMode::Add);
    frameId_ = runtime_.addEnterFrameListener([this](const platform::FrameInfo& frame) {
        // The first frame has no predecessor (lastFrameMs_ starts at -1) and counts as 0 seconds.
        const double seconds = lastFrameMs_ < 0 ? 0 : (frame.timeMs - lastFrameMs_) / 1000.0;
        // The time is noted while paused too; otherwise the first step after a pause would cover
        // the whole pause at once.
        lastFrameMs_ = frame.timeMs;
        if (!paused_) step(seconds);
    });
}

// The frame listener captures `this`, so it must not outlast the emitter.
VLDocumentEmitter::~VLDocumentEmitter() { runtime_.removeEnterFrameListener(frameId_); }

double VLDocumentEmitter::number(const char* key, double fallback) const {
    auto found = description_.find(key);
    // A field of another type counts as missing and yields the fallback instead of throwing.
    return found != description_.end() && found->is_number() ? found->get<double>() : fallback;
}

// A value spread evenly around 0 by the variance named `key`.
double VLDocumentEmitter::vary(const char* key) const { return number(key) * (random_.next() * 2 - 1); }

void VLDocumentEmitter::start() {
    if (paused_ && emitting_) {  // a paused emission carries on
        paused_ = false;
        return;
    }
    // A fresh start resets only the emission clock and the owed fraction; particles still alive
    // keep flying among the new ones.
    emitting_ = true;
    paused_ = false;
    elapsed_ = 0;
    owed_ = 0;
}

// emitting_ keeps its value, which is how start() tells a paused emission from a finished one.
void VLDocumentEmitter::pause() { paused_ = true; }

void VLDocumentEmitter::stop() {
    emitting_ = false;
    // Clearing the pause lets step() run again, so that the remaining particles can age and
    // disappear.
    paused_ = false;
}

platform::ListenerId VLDocumentEmitter::addEmitterListener(EmitterListener listener) {
    listeners_.push_back(Listener{nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}

bool VLDocumentEmitter::removeEmitterListener(platform::ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) return false;
    // Erasing here would shift the entries under a delivery that is walking the list by index.
    it->listener = nullptr;  // removed for good at the end of a delivery
    return true;
}

void VLDocumentEmitter::dispatchEmitterEvent(const std::string& phase) {
    // Delivered to the listeners there now; they may remove themselves, or the
    // emitter from the display, meanwhile.
    const std::shared_ptr<DisplayObject> keep = shared_from_this();
    // Listeners added during the delivery lie beyond count and wait for the next event. The second
    // bound in the loop covers a nested delivery that has shortened the list.
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
        // The copy keeps the running function alive if it removes itself or if an added listener
        // makes the vector reallocate.
        EmitterListener listener = listeners_[i].listener;
        if (listener) listener(EmitterEvent{"emitter", *this, phase});
    }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return !l.listener; }),
                     listeners_.end());
}

// The caller must ensure live_ < capacity_. Each field is written anew, so nothing of the slot's
// former particle remains.
void VLDocumentEmitter::emitOne() {
    Particle& p = particles_[live_++];
    // A lifespan of 2 with a variance of 0.5 gives lives between 1.5 and 2.5 seconds.
    const double life = std::max(0.0, number("particleLifespan") + vary("particleLifespanVariance"));
    p.timeLeft = life;
    const double angle = (number("angle") + vary("angleVariance")) * kRadiansPerDegree;
    const double speed = number("speed") + vary("speedVariance");
    p.x = vary("sourcePositionVariancex");
    p.y = vary("sourcePositionVariancey");
    p.vx = std::cos(angle) * speed;
    // Screen y grows downwards, hence the minus: angle 90 at speed 100 gives vy = -100, which is
    // upwards.
    p.vy = -std::sin(angle) * speed;
    p.angle = angle;
    p.radius = number("maxRadius") + vary("maxRadiusVariance");
    // Changes are stored per second, so advance() needs no start values: from radius 100 to 0 over
    // 2 seconds is -50. A life of 0 would divide by zero and gets no change.
    p.radiusDelta = life > 0 ? (number("minRadius") + vary("minRadiusVariance") - p.radius) / life : 0;
    p.degreesPerSecond = number("rotatePerSecond") + vary("rotatePerSecondVariance");
    p.size = std::max(0.0, number("startParticleSize") + vary("startParticleSizeVariance"));
    const double finishSize = std::max(0.0, number("finishParticleSize") + vary("finishParticleSizeVariance"));
    p.sizeDelta = life > 0 ? (finishSize - p.size) / life : 0;
    p.rotation = number("rotationStart") + vary("rotationStartVariance");
    p.rotationDelta = life > 0 ? (number("rotationEnd") + vary("rotationEndVariance") - p.rotation) / life : 0;
    for (int c = 0; c < 4; ++c) {
        // A colour channel that is missing counts as 1. Both ends are clamped before the slope is
        // taken, so the run stays between two displayable values.
        const double from = std::clamp(number(kStartColor[c], 1) + vary(kStartVariance[c]), 0.0, 1.0);
        const double to = std::clamp(number(kFinishColor[c], 1) + vary(kFinishVariance[c]), 0.0, 1.0);
        p.color[c] = static_cast<float>(from);
        p.colorDelta[c] = life > 0 ? static_cast<float>((to - from) / life) : 0;
    }
}

void VLDocumentEmitter::advance(Particle& p, double seconds) const {
    if (type_ == 1) {
        // Radial mode derives x and y afresh from angle and radius; velocity and accelerations
        // play no part.
        p.angle += p.degreesPerSecond * kRadiansPerDegree * seconds;
        p.radius += p.radiusDelta * seconds;
        p.x = std::cos(p.angle) * p.radius;
        p.y = -std::sin(p.angle) * p.radius;
    } else {
        const double distance = std::hypot(p.x, p.y);
        // (rx, ry) is the unit vector away from the centre, and (-ry, rx) is the same turned by a
        // right angle. At (10, 0) radial acceleration acts along +x and tangential along +y.
        // Exactly at the centre there is no direction, so both are 0.
        const double rx = distance > 0 ? p.x / distance : 0, ry = distance > 0 ? p.y / distance : 0;
        const double radial = number("radialAcceleration"), tangential = number("tangentialAcceleration");
        p.vx += (number("gravityx") + rx * radial - ry * tangential) * seconds;
        p.vy += (number("gravityy") + ry * radial + rx * tangential) * seconds;
        // The position uses the velocity just updated: from rest, gravityy 100 over 0.1 seconds
        // gives vy 10 and moves y by 1.
        p.x += p.vx * seconds;
        p.y += p.vy * seconds;
    }
    p.size = std::max(0.0, p.size + p.sizeDelta * seconds);
    p.rotation += p.rotationDelta * seconds;
    for (int c = 0; c < 4; ++c) {
        p.color[c] = std::clamp(p.color[c] + p.colorDelta[c] * static_cast<float>(seconds), 0.0f, 1.0f);
    }
    p.timeLeft -= seconds;
}

void VLDocumentEmitter::step(double seconds) {
    if (emitting_) {
        elapsed_ += seconds;
        // Fractions of a particle carry over between frames: at 50 a second, a frame of 0.016
        // seconds owes 0.8 and emits none; the next brings 1.6, emits one and keeps 0.6.
        owed_ += rate_ * seconds;
        while (owed_ >= 1 && live_ < capacity_) {
            emitOne();
            owed_ -= 1;
        }
        // A full array drops the debt, or a burst would follow as soon as slots came free.
        if (live_ >= capacity_) owed_ = 0;
        if (duration_ >= 0 && elapsed_ >= duration_) emitting_ = false;  // the document's own duration
    }
    // New particles are advanced in the same step as the older ones. After a removal `i` stays
    // put, because the particle moved into the slot has not been advanced yet: with 5 alive and
    // slot 1 expired, slot 4 moves to 1 and live_ becomes 4.
    for (size_t i = 0; i < live_;) {
        advance(particles_[i], seconds);
        if (particles_[i].timeLeft <= 0) {
            particles_[i] = particles_[--live_];  // the last live particle takes the place
        } else {
            ++i;
        }
    }
}

platform::Bounds VLDocumentEmitter::localBounds() const {
    platform::Bounds box;
    for (size_t i = 0; i < live_; ++i) {
        const Particle& p = particles_[i];
        // Two opposite corners of the unrotated square suffice: size 10 at (50, 20) adds (45, 15)
        // and (55, 25).
        box.add(p.x - p.size / 2, p.y - p.size / 2);
        box.add(p.x + p.size / 2, p.y + p.size / 2);
    }
    return box;
}

void VLDocumentEmitter::draw(platform::DrawContext& context, const platform::Matrix& world, float parentAlpha) const {
    if (!shown()) return;
    const float alpha = parentAlpha * static_cast<float>(this->alpha());
    for (size_t i = 0; i < live_; ++i) {
        const Particle& p = particles_[i];
        const double half = p.size / 2;
        // Particle positions are relative to the emitter, so moving the emitter carries its live
        // particles along.
        const platform::Matrix placed = world * platform::Matrix::compose(p.x, p.y, p.rotation, 1, 1);
        const platform::draw::Rgba8 colour =
            platform::draw::toRgba8(platform::Color{p.color[0], p.color[1], p.color[2], p.color[3]}, alpha);
        const platform::draw::Rgba8 corners[4] = {colour, colour, colour, colour};
        platform::draw::quad(context, placed, platform::Bounds::of(-half, -half, half, half), texture_.get(),
                             blendMode(), 0, 0, 1, 1, corners);
    }
}

}  // namespace vl
