// ParticleCollect: the burst of coloured sparks where a collectible is
// collected: 4 to 7 sparks of the collectible's colour fly out all at once in
// every direction and shrink away within 400 ms; the emitter then deletes
// itself. One particle type per emitter type (yellow, blue, red, green,
// carmine, bronze, teal).
#pragma once

#include <string_view>

#include "pondvault/run/ParticlePreset.h"

namespace pv {

class ParticleCollect : public ParticlePreset {
public:
    explicit ParticleCollect(vl::Context& context);

    // The particle type of a collect-burst emitter type; empty for another type.
    static std::string_view particleTypeFor(std::string_view emitterType);

    std::string newEmitter(std::string_view emitterType);
    std::pair<std::shared_ptr<vl::VLParticleEmitter>, std::string> retrieveEmitter(std::string_view emitterType);
    // Removes the live sparks at once, then stops.
    void stopEmitter(const std::string& name) override;
    void deleteEmitter(const std::string& name);
    // Live sparks finish their life.
    void deleteEmitters();
};

}  // namespace pv
