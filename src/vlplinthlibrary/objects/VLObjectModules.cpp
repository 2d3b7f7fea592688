// VLObjectModules: the game-object, tween, back-key, loading-screen and stage
// modules under their module names. Services are made on first load; the
// class modules (stage, grid, parallax...) are made by their callers.
#include "vlplinthlibrary/objects/VLObjectModules.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLLoadingScreen.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/objects/VLTransition.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {

void registerObjectModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLTransitionImproved",
                 [](ModuleLoad& load) { return serviceModule<VLTransitionImproved>(load.context); });
    registry.add(libPath + "VLTransition", [](ModuleLoad& load) { return serviceModule<VLTransition>(load.context); });
    registry.add(libPath + "VLBackKeyListeners",
                 [](ModuleLoad& load) { return serviceModule<VLBackKeyListeners>(load.context); });
    registry.add(libPath + "VLTouchLocker", [](ModuleLoad& load) { return serviceModule<VLTouchLocker>(load.context); });
    // The scene change behind the loading screen is not offered to the start
    // until the game's screens exist: the start then shows the home scene directly.
    registry.add(libPath + "VLLoadingScreen", [](ModuleLoad& load) { return serviceModule<VLLoadingScreen>(load.context); });
    for (const char* name : {"VLGameObject", "VLContentStack", "VLEntity", "VLLazyTable", "VLEasing", "VLStage",
                             "VLGridController", "VLParallax", "VLMovingBackground", "VLPhysicsGroup",
                             "VLGeometryAndPhysics", "VLGraphicsUtils", "VLColorTransition", "VLCompatibleTransition"}) {
        registry.add(libPath + name, [name](ModuleLoad&) { return Module::marker(name); });
    }
}

}  // namespace vl
