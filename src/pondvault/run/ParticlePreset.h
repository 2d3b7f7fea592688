// ParticlePreset: one of the run's particle presets. A preset defines its
// particle types once, when it is first made (one per library context, so
// once per program), from its document in the particle assets folder
// (ParticlePresetDocument), then makes emitters on request with the
// document's settings, each under a new name (the preset's base name and a
// count that never repeats), keeps the names it made and deletes them all at
// the end of a run. Most presets are their document alone (ParticlePresets
// lists them); the collect bursts add code of their own (ParticleCollect). A
// document that cannot be read is reported on the console; the preset then
// has no types and its emitters emit nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pondvault/run/ParticlePresetDocument.h"

namespace vl {
class Context;
class VLParticles;
class VLParticleEmitter;
}  // namespace vl

namespace pv {

class ParticlePreset {
public:
    // The preset that document "Particles/<documentName>" describes whole
    // (its "preset" section names its emitters and their teardown).
    ParticlePreset(vl::Context& context, const std::string& documentName);
    virtual ~ParticlePreset() = default;

    // A new emitter of the document's type, at `emissionRate` particles per
    // second or the document's rate; answers its name.
    std::string newEmitter(std::optional<double> emissionRate = std::nullopt);
    std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> retrieveEmitter(
        std::optional<double> emissionRate = std::nullopt);
    // Ends every emitter made, newest first, with the document's steps.
    void deleteEmitters();

    void startEmitter(const std::string& name, bool oneShot);
    // Ends emission; live particles carry on.
    virtual void stopEmitter(const std::string& name);
    // The emitters made so far (also those that have deleted themselves).
    const std::vector<std::string>& emitterNames() const { return names_; }
    // How many emitters this preset has made (absent, 0, until the first).
    int currentCount() const { return count_; }

protected:
    // Registers the types `typeNames` of the document "Particles/<documentName>".
    ParticlePreset(vl::Context& context, std::string baseName, const std::string& documentName,
                   const std::vector<std::string>& typeNames);

    // A new emitter of `typeName` at the screen's centre, with the document's
    // settings and `emissionRate` when given (else the document's, drawn
    // anew when it is a range); answers its name.
    std::string makeEmitter(const std::string& typeName, std::optional<double> emissionRate = std::nullopt);
    std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> retrieve(const std::string& name);
    using Teardown = PresetTeardown;
    // Ends every emitter made, newest first, and empties the list.
    void deleteAll(Teardown steps);
    void forget(const std::string& name);

    vl::Context& context_;
    vl::VLParticles& engine_;

    // Drops the names of emitters that destroyed themselves, for a preset
    // whose teardown clears no particles by name.
    void forgetGoneEmitters();

private:
    ParticlePresetDocument readDocument(const std::string& path, const std::vector<std::string>& typeNames);
    void defineTypes(ParticlePresetDocument document);
    // A whole number from `low` to `high`, from the run's random generator.
    int drawWhole(int low, int high);
    double screenHeight() const;

    std::string baseName_;
    EmitterSettings settings_;
    std::optional<DrawnEmissionRate> drawnRate_;
    bool hasTypes_ = false;
    std::string emittedType_;  // of a preset that is its document alone
    Teardown teardown_ = Teardown::ClearStopDelete;
    int count_ = 0;
    std::vector<std::string> names_;
};

}  // namespace pv
