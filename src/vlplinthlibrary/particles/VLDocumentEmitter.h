// VLDocumentEmitter: a particle emitter built from an emitter description
// document (the JSON documents authoring tools write: emitterType,
// maxParticles, duration, particleLifespan, angle, speed, gravityx/y,
// radial and tangential acceleration, sizes, rotations, start and finish
// colours with variances, radii for radial emitters, textureFileName). It is
// a display object that simulates and draws its own particles from one
// contiguous array on every frame, and sends "emitter" events to its
// listeners (dispatchEmitterEvent). It stands in for an engine's built-in
// emitter; VLParticleLoader wraps it with timers and completion events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/display/DisplayObject.h"

namespace platform {
class Random;
class Runtime;
class Resources;
}  // namespace platform

namespace vl {

class VLDocumentEmitter;

struct EmitterEvent {
    const char* name;  // "emitter"
    VLDocumentEmitter& target;
    std::string phase;  // "stopped" or "ended"
};
using EmitterListener = std::function<void(const EmitterEvent&)>;

class VLDocumentEmitter : public platform::DisplayObject {
public:
    // `description` is kept whole; its texture is found through `resources`.
    VLDocumentEmitter(platform::Runtime& runtime, platform::Random& random, platform::Resources& resources,
                      nlohmann::json description);
    ~VLDocumentEmitter() override;

    // Emission starts (again from the beginning of its duration); pause holds
    // everything; stop ends emission while live particles finish their life.
    virtual void start();
    virtual void pause();
    virtual void stop();
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    size_t liveParticles() const { return live_; }
    const nlohmann::json& description() const { return description_; }

    platform::ListenerId addEmitterListener(EmitterListener listener);
    bool removeEmitterListener(platform::ListenerId id);
    void dispatchEmitterEvent(const std::string& phase);

    platform::Bounds localBounds() const override;
    void draw(platform::DrawContext& context, const platform::Matrix& world, float parentAlpha) const override;

    // Advances the simulation by `seconds` (the frame listener calls it).
    void step(double seconds);

private:
    struct Particle {
        double x, y, vx, vy;  // gravity mode: position and velocity
        double angle, radius, radiusDelta, degreesPerSecond;  // radial mode
        double size, sizeDelta, rotation, rotationDelta;
        float color[4], colorDelta[4];
        double timeLeft;
    };
    double number(const char* key, double fallback = 0) const;
    double vary(const char* key) const;
    void emitOne();
    void advance(Particle& particle, double seconds) const;

    platform::Runtime& runtime_;
    platform::Random& random_;
    nlohmann::json description_;
    std::shared_ptr<const platform::Bitmap> texture_;
    platform::ListenerId frameId_ = 0;
    std::vector<Particle> particles_;  // the first live_ are alive
    size_t live_ = 0;
    bool emitting_ = false, paused_ = false;
    double elapsed_ = 0, owed_ = 0, lastFrameMs_ = -1;
    // read once from the description
    int type_ = 0;
    size_t capacity_ = 0;
    double duration_ = -1, rate_ = 0;
    struct Listener {
        platform::ListenerId id;
        EmitterListener listener;
    };
    std::vector<Listener> listeners_;
    platform::ListenerId nextListenerId_ = 1;
};

}  // namespace vl
