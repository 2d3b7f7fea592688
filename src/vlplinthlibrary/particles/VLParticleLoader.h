// VLParticleLoader: makes an emitter from an emitter description document
// (JSON), points its configuration and texture names at the particle assets
// folder, lets the caller replace start and finish colour components, and
// wraps the emitter so that it keeps a timer for its duration and one for
// the life of its last particles. The wrapped emitter sends "emitter" events
// on itself: phase "stopped" when emission has ended, "ended" when its last
// particles are gone. Independent of the Sparkwell engine.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/particles/VLDocumentEmitter.h"

namespace vl {

class Context;

struct ParticleLoaderParams {
    std::string filePath;                          // required: the description, relative to baseDir
    std::optional<std::filesystem::path> baseDir;  // none: the resource directory
    std::string assetsPath = "Particles/";         // put before configName and the texture name
    std::optional<std::string> textureFileName;    // replaces the description's
    std::array<std::optional<double>, 4> startColor{};   // red, green, blue, alpha (0 to 1); given ones replace
    std::array<std::optional<double>, 4> finishColor{};
};

struct EmitterCompletionParams {
    std::function<void()> callback;  // on "ended", before the emitter leaves the display
    bool keepAlive = false;          // true: the emitter stays on the display
};

// An emitter with timer controls, a `started` flag and completion events.
class VLLoadedEmitter : public VLDocumentEmitter {
public:
    VLLoadedEmitter(Context& context, platform::Display& display, nlohmann::json description,
                    std::optional<double> durationMs, double lifespanMs);

    // start: a first start begins the duration timer; pause holds both timers;
    // stop sends "stopped" (when started) and begins the wait for the last
    // particles; resume continues the timers and, when started, the emission.
    void start() override;
    void pause() override;
    void stop() override;
    void resume();
    bool started() const { return started_; }
    VLTimerControls& timers() { return timers_; }
    std::optional<double> durationMs() const { return durationMs_; }
    double lifespanMs() const { return lifespanMs_; }

    // On "ended" the listener removes itself, runs the callback and takes the
    // emitter off the display unless `keepAlive`.
    void addOnCompleteToEmmiter(EmitterCompletionParams params);

private:
    bool onDisplay() const { return parent() != nullptr; }
    void beginLifespanWait();

    VLTimerControls timers_;
    std::optional<double> durationMs_;
    double lifespanMs_;
    bool started_ = false;
};

class VLParticleLoader {
public:
    VLParticleLoader(Context& context, platform::Display& display, Printer printer = {});

    // The emitter on the display's default layer, or null (with a warning)
    // when the description cannot be read, is no JSON object or has no duration.
    std::shared_ptr<VLLoadedEmitter> newEmitter(const ParticleLoaderParams& config);
    // The most particles one emitter may hold (its arrays are made up front).
    static constexpr double kMaxParticles = 10000;
    // Why an emitter description cannot make an emitter (a field of the wrong
    // type, an unknown emitterType, maxParticles out of 0..kMaxParticles, a
    // time past what the timers hold), or nothing when it can.
    static std::optional<std::string> descriptionProblem(const nlohmann::json& description);
    static void addOnCompleteToEmmiter(VLLoadedEmitter& emitter, EmitterCompletionParams params) {
        emitter.addOnCompleteToEmmiter(std::move(params));
    }

private:
    std::shared_ptr<VLLoadedEmitter> refuse(const std::string& filePath, const std::string& why);

    Context& context_;
    platform::Display& display_;
    Printer printer_;
};

}  // namespace vl
