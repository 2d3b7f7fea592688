// ParticlePresets: the presets made from their documents alone.
#include "pondvault/run/ParticlePresets.h"

#include <string>

#include "vlplinthlibrary/core/VLError.h"

namespace pv {

// Searches kDataPresets for the module's row, makes its ParticlePreset on the first request and
// keeps it in the slot of the same index, so later requests share that object.
std::shared_ptr<ParticlePreset> ParticlePresets::shared(std::string_view module) {
    for (std::size_t i = 0; i < kDataPresets.size(); ++i) {
        if (kDataPresets[i].module != module) continue;
        if (!made_[i]) made_[i] = std::make_shared<ParticlePreset>(context_, std::string(kDataPresets[i].document));
        return made_[i];
    }
    throw vl::Error("ERROR : ParticlePresets : no preset '" + std::string(module) + "'");
}

}  // namespace pv
