// ParticlePresets: the run's particle presets that are their document alone,
// by module path. Each is made (its types defined) the first time it is
// asked for, once per library context. A new preset of this kind is a
// document in the particle assets folder and a row of kDataPresets.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "pondvault/run/ParticlePreset.h"

namespace pv {

inline constexpr std::string_view kParticleHighScoreModule = "Particles.ParticleHighScore";
inline constexpr std::string_view kParticleLillypadModule = "Particles.ParticleLillypad";
inline constexpr std::string_view kParticleTurboModule = "Particles.ParticleTurbo";

struct DataPreset {
    std::string_view module;    // its path in the module registry
    std::string_view document;  // under "Particles/"
};

// The vertical curtain of glowing dots at the best distance; the petals
// thrown off a lily pad; the stream of puffs behind the frog in turbo.
inline constexpr std::array<DataPreset, 3> kDataPresets{{
    {kParticleHighScoreModule, "highscore-preset.json"},
    {kParticleLillypadModule, "lillypad-preset.json"},
    {kParticleTurboModule, "turbo-preset.json"},
}};

class ParticlePresets {
public:
    explicit ParticlePresets(vl::Context& context) : context_(context) {}

    // The preset of a module path of kDataPresets; throws vl::Error for another.
    ParticlePreset& preset(std::string_view module) { return *shared(module); }
    std::shared_ptr<ParticlePreset> shared(std::string_view module);

private:
    vl::Context& context_;
    std::array<std::shared_ptr<ParticlePreset>, kDataPresets.size()> made_;
};

}  // namespace pv
