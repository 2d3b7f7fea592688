// Fuzzes the reading of emitter description documents: every document is
// either refused with a reason or within the limits an emitter is made with.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "platform/Json.h"
#include "vlplinthlibrary/particles/VLParticleLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::JsonDecodeResult decoded = platform::decodeJson(fuzzsupport::bytesOf(data, size));
    if (!decoded.value) return 0;
    const nlohmann::json& description = *decoded.value;
    if (vl::VLParticleLoader::descriptionProblem(description)) return 0;
    // Accepted: the fields an emitter casts and sizes by are in range.
    const double particles = description.value("maxParticles", 0.0);
    const double type = description.value("emitterType", 0.0);
    if (particles < 0 || particles > vl::VLParticleLoader::kMaxParticles || (type != 0 && type != 1)) std::abort();
    description.value("textureFileName", std::string());
    return 0;
}
