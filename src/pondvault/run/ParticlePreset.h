// ParticlePreset: what the run's four particle presets share. A preset
// defines its particle types once, when it is first made (one per library
// context, so once per program), then makes emitters on request, each under
// a new name (the preset's base name and a count that never repeats), keeps
// the names it made and deletes them all at the end of a run.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vl {
class Context;
class VLParticles;
class VLParticleEmitter;
struct ParticleProperties;
}  // namespace vl

namespace pv {

struct EmitterSettings {
    double rotation = 0;
    bool loop = false;
    bool autoDestroy = true;
    double emissionRate = 10;  // particles per second
    double duration = 1000;    // ms
    double startDelay = 0;     // ms
};

class ParticlePreset {
public:
    virtual ~ParticlePreset() = default;

    void startEmitter(const std::string& name, bool oneShot);
    // Ends emission; live particles carry on.
    virtual void stopEmitter(const std::string& name);
    // The emitters made so far (also those that have deleted themselves).
    const std::vector<std::string>& emitterNames() const { return names_; }
    // How many emitters this preset has made (absent, 0, until the first).
    int currentCount() const { return count_; }

protected:
    ParticlePreset(vl::Context& context, std::string baseName);

    // A new emitter of `typeName` at the screen's centre; answers its name.
    std::string makeEmitter(const std::string& typeName, const EmitterSettings& settings);
    std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> retrieve(const std::string& name);
    // Registers a particle type drawn from one frame of a run sheet.
    void defineType(const std::string& typeName, vl::ParticleProperties properties, const std::string& sheet,
                    const std::string& frame);
    // A whole number from `low` to `high`, from the run's random generator.
    int drawWhole(int low, int high);
    double screenHeight() const;
    // The steps that end each emitter at the end of a run, in their order.
    enum class Teardown { StopDelete, ClearStopDelete, StopClearDelete };
    // Ends every emitter made, newest first, and empties the list.
    void deleteAll(Teardown steps);
    void forget(const std::string& name);

    vl::Context& context_;
    vl::VLParticles& engine_;

    // Drops the names of emitters that destroyed themselves, for a preset
    // whose teardown clears no particles by name.
    void forgetGoneEmitters();

private:
    std::string baseName_;
    int count_ = 0;
    std::vector<std::string> names_;
};

}  // namespace pv
