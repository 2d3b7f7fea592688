// VLParticleLoader: reading emitter descriptions and the timers and events
// of the emitters it makes.
#include "vlplinthlibrary/particles/VLParticleLoader.h"

#include <cmath>

#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

using nlohmann::json;

namespace {
// The order matches the channel index of startColor and finishColor in the loader's parameters.
const char* const kStartKeys[4] = {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha"};
const char* const kFinishKeys[4] = {"finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"};

// Every number field an emitter description may hold.
const char* const kNumberKeys[] = {
    "angle", "angleVariance", "blendFuncDestination", "blendFuncSource", "duration", "emitterType",
    "finishParticleSize", "finishParticleSizeVariance", "gravityx", "gravityy", "maxParticles", "maxRadius",
    "maxRadiusVariance", "minRadius", "minRadiusVariance", "particleLifespan", "particleLifespanVariance",
    "radialAcceleration", "radialAccelVariance", "rotatePerSecond", "rotatePerSecondVariance", "rotationEnd",
    "rotationEndVariance", "rotationStart", "rotationStartVariance", "sourcePositionVariancex",
    "sourcePositionVariancey", "speed", "speedVariance", "startParticleSize", "startParticleSizeVariance",
    "tangentialAcceleration", "tangentialAccelVariance", "startColorRed", "startColorGreen", "startColorBlue",
    "startColorAlpha", "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
    "startColorVarianceAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
    "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha"};
const char* const kTextKeys[] = {"textureFileName", "configName"};
const char* const kTimeKeys[] = {"duration", "particleLifespan", "particleLifespanVariance"};
// A day: longer times would not fit the timers' milliseconds once scaled.
constexpr double kMaxSeconds = 86400;

// Lets optional fields be read without a throw when they are absent or of another type.
double numberOr(const json& record, const char* key, double fallback) {
    auto found = record.find(key);
    return found != record.end() && found->is_number() ? found->get<double>() : fallback;
}
}  // namespace

// --- the wrapped emitter ---------------------------------------------------------

VLLoadedEmitter::VLLoadedEmitter(Context& context, platform::Display& display, json description,
                                 std::optional<double> durationMs, double lifespanMs)
    : VLDocumentEmitter(context.runtime(), context.random(), display.resources(), std::move(description)),
      timers_(context),
      durationMs_(durationMs),
      lifespanMs_(lifespanMs) {}

void VLLoadedEmitter::start() {
    // started_ stays set until "ended" or stop(), so a start() that follows a pause does not arm a
    // second duration timer. Without a duration no timer is armed, and "stopped" comes only from
    // stop().
    if (durationMs_ && !started_) {
        timers_.startTimer("emitterDuration", *durationMs_, [this](const TimerFiring&) {
            // A listener may take the emitter off the display and drop its last owner; this
            // reference keeps it alive until the timer's function returns.
            const auto keep = shared_from_this();
            // Off the display the sequence ends here: no event is sent and no lifespan wait
            // begins.
            if (!onDisplay()) return;
            dispatchEmitterEvent("stopped");
            beginLifespanWait();
        });
    }
    started_ = true;
    VLDocumentEmitter::start();
}

void VLLoadedEmitter::pause() {
    // Timers and simulation are held together, so the events stay in step with the particles.
    timers_.pauseAllTimers();
    VLDocumentEmitter::pause();
}

void VLLoadedEmitter::stop() {
    // The duration timer has to go first, or it could still fire and announce "stopped" after this
    // call has done so.
    timers_.stopAllTimers();
    if (started_) {
        // Cleared before the event, so a listener that calls stop() again does not send it a
        // second time. An emitter that was never started sends nothing.
        started_ = false;
        dispatchEmitterEvent("stopped");
        beginLifespanWait();
    }
    VLDocumentEmitter::stop();
}

void VLLoadedEmitter::resume() {
    timers_.resumeAllTimers();
    // With started_ set, start() skips the timer, and the base class merely lifts the pause if
    // emission was still running.
    if (started_) start();
}

void VLLoadedEmitter::beginLifespanWait() {
    // The wait is the lifespan plus its variance, the longest life emitOne() can draw: 2 and 0.5
    // seconds give 2500 ms. By then the last particles emitted have run out, so "ended" means an
    // empty emitter.
    timers_.startTimer(lifespanMs_, [this](const TimerFiring&) {
        const auto keep = shared_from_this();
        if (!onDisplay()) return;
        dispatchEmitterEvent("ended");
        // From here a new start() arms the duration timer again.
        started_ = false;
    });
}

void VLLoadedEmitter::addOnCompleteToEmmiter(EmitterCompletionParams params) {
    // The listener needs its own id to remove itself, but the id is known only once it has been
    // added; the shared slot is filled in afterwards.
    auto id = std::make_shared<platform::ListenerId>(0);
    *id = addEmitterListener([this, id, params = std::move(params)](const EmitterEvent& event) {
        if (event.phase != "ended") return;
        // Removing first makes the completion run once. The delivery works on a copy of this
        // function, so `params` remains valid after the removal.
        removeEmitterListener(*id);
        if (params.callback) params.callback();
        if (!params.keepAlive) removeSelf();
    });
}

// --- the loader -------------------------------------------------------------------

std::optional<std::string> VLParticleLoader::descriptionProblem(const json& description) {
    // Returns the first problem found, or nothing for a usable description. Types are checked up
    // front because the typed reads later on throw on a mismatch.
    if (!description.is_object()) return "the description is no JSON object";
    for (const char* key : kNumberKeys) {
        // Absent fields pass, since the emitter has fallbacks for them.
        if (description.contains(key) && !description[key].is_number()) return std::string(key) + " is not a number";
    }
    for (const char* key : kTextKeys) {
        if (description.contains(key) && !description[key].is_string()) return std::string(key) + " is not a text";
    }
    // The one required field: newEmitter() reads it without a fallback.
    if (!description.contains("duration")) return "the description has no duration";
    // Compared as a double, so 0.5 is refused rather than cut down to 0 by the emitter's cast to
    // int.
    const double type = numberOr(description, "emitterType", 0);
    if (type != 0 && type != 1) return "emitterType is neither 0 (gravity) nor 1 (radial)";
    const double particles = numberOr(description, "maxParticles", 0);
    // Bounds the array the emitter allocates at once. Written as a negated range, the test refuses
    // NaN too.
    if (!(particles >= 0 && particles <= kMaxParticles)) {
        return "maxParticles is outside 0.." + std::to_string(static_cast<int>(kMaxParticles));
    }
    for (const char* key : kTimeKeys) {
        // The absolute value limits negative times as well, while a duration of -1, for endless
        // emission, passes. Exactly 86400 is still accepted.
        if (std::abs(numberOr(description, key, 0)) > kMaxSeconds) return std::string(key) + " is longer than a day";
    }
    return std::nullopt;
}

VLParticleLoader::VLParticleLoader(Context& context, platform::Display& display, Printer printer)
    : context_(context), display_(display), printer_(std::move(printer)) {}

std::shared_ptr<VLLoadedEmitter> VLParticleLoader::refuse(const std::string& filePath, const std::string& why) {
    // Each refusal prints one warning and yields null, so callers of newEmitter() must be ready
    // for null.
    printLine(printer_, "WARNING : VLParticleLoader.newEmitter(): no emitter from '" + filePath + "': " + why);
    return nullptr;
}

std::shared_ptr<VLLoadedEmitter> VLParticleLoader::newEmitter(const ParticleLoaderParams& config) {
    if (config.filePath.empty()) return refuse(config.filePath, "no file path was given");
    const std::filesystem::path base = config.baseDir.value_or(display_.resources().resourceDir());
    const platform::ReadResult read = platform::readWholeFile(base / config.filePath);
    if (!read.ok()) {
        return refuse(config.filePath, read.status == platform::ReadResult::Status::Absent ? "the file is missing"
                                                                                          : read.error);
    }
    platform::JsonDecodeResult decoded = platform::decodeJson(read.contents);
    if (!decoded.value || !decoded.value->is_object()) return refuse(config.filePath, "the file is no JSON object");
    json description = std::move(*decoded.value);
    // Must precede the reads and edits below, which rely on the checked types.
    if (auto problem = descriptionProblem(description)) return refuse(config.filePath, *problem);

    if (description.contains("configName") && description["configName"].is_string()) {
        description["configName"] = config.assetsPath + description["configName"].get<std::string>();
    }
    // A texture named in the parameters wins over the document's own. The assets path is joined as
    // plain text, so it must bring its own separator: "fx/" and "smoke.png" give "fx/smoke.png".
    const std::string texture = config.textureFileName.value_or(description.value("textureFileName", ""));
    description["textureFileName"] = config.assetsPath + texture;
    for (int c = 0; c < 4; ++c) {
        // Channels are overridden singly; one left unset keeps the document's value.
        if (config.startColor[c]) description[kStartKeys[c]] = *config.startColor[c];
        if (config.finishColor[c]) description[kFinishKeys[c]] = *config.finishColor[c];
    }

    const double duration = description["duration"].get<double>();
    // 1.5 seconds become 1500 ms; a negative duration becomes no value, and start() then sets no
    // timer.
    const std::optional<double> durationMs = duration >= 0 ? std::optional<double>(duration * 1000) : std::nullopt;
    const double lifespanMs =
        (numberOr(description, "particleLifespan", 0) + numberOr(description, "particleLifespanVariance", 0)) * 1000;
    // The times are read above because the description is moved away here. Shared ownership is
    // required: the emitter calls shared_from_this() when it delivers events.
    auto emitter = std::make_shared<VLLoadedEmitter>(context_, display_, std::move(description), durationMs,
                                                     lifespanMs);
    // The emitter is on display but idle; it emits only after the caller's start().
    display_.defaultLayer()->insert(emitter);
    return emitter;
}

}  // namespace vl
