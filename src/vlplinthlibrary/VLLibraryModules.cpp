// VLLibraryModules: one call per subsystem's registrar.
#include "vlplinthlibrary/VLLibraryModules.h"

#include "vlplinthlibrary/ads/VLAdsModules.h"
#include "vlplinthlibrary/ads/VLBridgeModules.h"
#include "vlplinthlibrary/analytics/VLAnalyticsModules.h"
#include "vlplinthlibrary/contents/VLContentsModules.h"
#include "vlplinthlibrary/controls/VLControlsModules.h"
#include "vlplinthlibrary/core/VLCoreModules.h"
#include "vlplinthlibrary/economy/VLEconomyModules.h"
#include "vlplinthlibrary/objects/VLObjectModules.h"
#include "vlplinthlibrary/old/VLOldModules.h"
#include "vlplinthlibrary/particles/VLParticleModules.h"
#include "vlplinthlibrary/persistence/VLPersistenceModules.h"
#include "vlplinthlibrary/presentation/VLPresentationModules.h"
#include "vlplinthlibrary/progression/VLProgressionModules.h"
#include "vlplinthlibrary/social/VLSocialModules.h"

namespace vl {

// Hands one registry and one path prefix to the fourteen subsystem registrars in turn, from core
// to the ads bridge. The same libPath goes to each of them, so a caller that passes another prefix
// moves the whole library and not a part of it. Nothing is returned or checked here: an exception
// from one registrar leaves the ones after it uncalled. A new subsystem needs its include above
// and its own call in this list.
void registerLibraryModules(VLModuleRegistry& registry, const std::string& libPath) {
    registerCoreModules(registry, libPath);
    registerPersistenceModules(registry, libPath);
    registerObjectModules(registry, libPath);
    registerAnalyticsModules(registry, libPath);
    registerParticleModules(registry, libPath);
    registerPresentationModules(registry, libPath);
    registerEconomyModules(registry, libPath);
    registerControlsModules(registry, libPath);
    registerProgressionModules(registry, libPath);
    registerSocialModules(registry, libPath);
    registerOldModules(registry, libPath);
    registerAdsModules(registry, libPath);
    registerContentsModules(registry, libPath);
    registerBridgeModules(registry, libPath);
}

}  // namespace vl
