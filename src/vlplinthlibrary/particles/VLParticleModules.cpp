// VLParticleModules: registration of the particle modules. Both are services
// of the context, made on first load from its display (and its audio and
// physics world when installed).
#include "vlplinthlibrary/particles/VLParticleModules.h"

#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/particles/VLParticleLoader.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace vl {

namespace {

struct ParticlesAutoUpdate : contract::AutoUpdate {
    explicit ParticlesAutoUpdate(std::shared_ptr<VLParticles> engine) : engine(std::move(engine)) {}
    void startAutoUpdate() override { engine->StartAutoUpdate(); }
    std::shared_ptr<VLParticles> engine;
};

// The loader as a context service.
struct ParticleLoaderService : VLParticleLoader {
    explicit ParticleLoaderService(Context& context)
        : VLParticleLoader(context, *requireDisplay(context)) {}
    static platform::Display* requireDisplay(Context& context) {
        auto* display = context.find<platform::Display>();
        if (display == nullptr) throw Error("ERROR : VLParticleLoader : new - a display is required");
        return display;
    }
};

}  // namespace

void registerParticleModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLParticles", [](ModuleLoad& load) {
        Module module = serviceModule<VLParticles>(load.context);
        auto engine = load.context.findShared<VLParticles>();
        module.with<contract::AutoUpdate>(std::make_shared<ParticlesAutoUpdate>(engine));
        return module;
    });
    registry.add(libPath + "VLParticleLoader",
                 [](ModuleLoad& load) { return serviceModule<ParticleLoaderService>(load.context); });
}

}  // namespace vl
