// ParticlePreset: the shared workings of the particle presets.
#include "pondvault/run/ParticlePreset.h"

#include <algorithm>
#include <filesystem>

#include "platform/Random.h"
#include "platform/display/Display.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

// Reads a preset's document, registers its particle types with the engine and turns its settings
// into numbered emitters. Both constructors go through readDocument and defineTypes and turn a
// standard exception into a console warning; hasTypes_ then stays false, and makeEmitter still
// creates and names an emitter but attaches no type to it. Each new name goes into names_, the
// list that deleteAll later walks and empties.
ParticlePreset::ParticlePreset(vl::Context& context, std::string baseName, const std::string& documentName,
                               const std::vector<std::string>& typeNames)
    : context_(context), engine_(runParticles(context)), baseName_(std::move(baseName)) {
    const std::string path = "Particles/" + documentName;
    try {
        defineTypes(readDocument(path, typeNames));
    } catch (const std::exception& error) {
        context_.get<vl::VLLogger>().printLine("WARNING : ParticlePreset : " + baseName_ + " has no particles (" +
                                               path + "): " + error.what());
    }
}

// Until its document is read, the preset's emitters are named after the
// document, and end with every step.
ParticlePreset::ParticlePreset(vl::Context& context, const std::string& documentName)
    : context_(context),
      engine_(runParticles(context)),
      baseName_(std::filesystem::path(documentName).stem().string()) {
    const std::string path = "Particles/" + documentName;
    try {
        ParticlePresetDocument document = readDocument(path, {});
        // These fields are copied before defineTypes takes the document by move. If a sheet or
        // frame then turns out to be missing, the emitters still carry the document's base name
        // and teardown.
        baseName_ = document.preset->baseName;
        teardown_ = document.preset->teardown;
        emittedType_ = document.types.front().name;
        defineTypes(std::move(document));
    } catch (const std::exception& error) {
        context_.get<vl::VLLogger>().printLine("WARNING : ParticlePreset : " + baseName_ + " has no particles (" +
                                               path + "): " + error.what());
    }
}

// After a failed read emittedType_ is empty, which does no harm because makeEmitter attaches
// nothing without types.
std::string ParticlePreset::newEmitter(std::optional<double> emissionRate) {
    return makeEmitter(emittedType_, emissionRate);
}

std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> ParticlePreset::retrieveEmitter(
    std::optional<double> emissionRate) {
    return retrieve(newEmitter(emissionRate));
}

void ParticlePreset::deleteEmitters() { deleteAll(teardown_); }

ParticlePresetDocument ParticlePreset::readDocument(const std::string& path, const std::vector<std::string>& typeNames) {
    return readParticlePresetDocument(runDisplay(context_).resources().resourceDir(), path, typeNames,
                                      PresetScreenMeasures{screenHeight()});
}

// Every type's image is found before any type is registered, so a fault
// anywhere leaves the preset without types rather than with some.
void ParticlePreset::defineTypes(ParticlePresetDocument document) {
    for (PresetParticleType& type : document.types) {
        type.properties.ImageSheet = context_.get<RunSheets>().sheet(type.sheet);
        RunSheets::frameIndexes(*type.properties.ImageSheet, {type.frame});  // throws for a frame it lacks
        type.properties.frames = std::vector<std::string>{type.frame};
    }
    for (const PresetParticleType& type : document.types) engine_.CreateParticleType(type.name, type.properties);
    settings_ = document.emitter;
    drawnRate_ = document.drawnRate;
    // Set last, so an exception anywhere above leaves the preset marked as having no types.
    hasTypes_ = true;
}

std::string ParticlePreset::makeEmitter(const std::string& typeName, std::optional<double> emissionRate) {
    // A rate given by the caller wins, then a fresh draw from the document's range, then the fixed
    // rate in settings_.
    if (!emissionRate && drawnRate_) emissionRate = drawWhole(drawnRate_->low, drawnRate_->high);
    // The count rises before use and is not reset by deleteAll: after three emitters are made and
    // deleted, the next one's name ends in 4.
    const std::string name = baseName_ + std::to_string(++count_);
    // Used as the centre when the context holds no screen dimensions; it matches the fallback
    // height of 320 in screenHeight.
    double x = 240, y = 160;
    if (auto* screen = context_.find<vl::VLScreenDimensions>()) {
        x = screen->geometry().centerX, y = screen->geometry().centerY;
    }
    engine_.CreateEmitter(name, x, y, settings_.rotation, false, settings_.loop, settings_.autoDestroy);
    if (hasTypes_) {
        engine_.AttachParticleType(name, typeName, emissionRate.value_or(settings_.emissionRate), settings_.duration,
                                   settings_.startDelay);
    }
    names_.push_back(name);
    return name;
}

std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> ParticlePreset::retrieve(const std::string& name) {
    return {engine_.GetEmitter(name), name};
}

void ParticlePreset::startEmitter(const std::string& name, bool oneShot) { engine_.StartEmitter(name, oneShot); }

int ParticlePreset::drawWhole(int low, int high) {
    // Both ends are included: for 10 to 15 the span is 6, so a draw of 0.5 gives 10 + 3 = 13 and
    // 0.99 gives 15. The min keeps a draw of exactly 1 from giving 16.
    const int span = high - low + 1;
    return low + std::min(span - 1, static_cast<int>(context_.random().next() * span));
}

double ParticlePreset::screenHeight() const {
    auto* screen = context_.find<vl::VLScreenDimensions>();
    return screen ? screen->geometry().screenHeight : 320;
}

void ParticlePreset::stopEmitter(const std::string& name) { engine_.StopEmitter(name); }

// An emitter that destroyed itself may leave particles under its name: they
// are cleared, but only an emitter still there is stopped and deleted.
void ParticlePreset::deleteAll(Teardown steps) {
    // The list is taken out first, so names_ is already empty if an engine call throws part way.
    std::vector<std::string> names = std::move(names_);
    names_.clear();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        // Looked up once, before any step, so stopping and deleting rest on the same answer. With
        // StopDelete neither clearing line runs and live particles are left to finish.
        const bool there = engine_.GetEmitter(*it) != nullptr;
        if (steps == Teardown::ClearStopDelete) engine_.ClearParticles(*it);
        if (there) engine_.StopEmitter(*it);
        if (steps == Teardown::StopClearDelete) engine_.ClearParticles(*it);
        if (there) engine_.DeleteEmitter(*it);
    }
}

// A name that is not in the list changes nothing.
void ParticlePreset::forget(const std::string& name) {
    names_.erase(std::remove(names_.begin(), names_.end(), name), names_.end());
}

void ParticlePreset::forgetGoneEmitters() {
    // This drops names only, not particles. Once a name is gone deleteAll can no longer clear what
    // its emitter left behind, so it does not suit presets that clear at teardown.
    std::erase_if(names_, [this](const std::string& name) { return !engine_.GetEmitter(name); });
}

}  // namespace pv
