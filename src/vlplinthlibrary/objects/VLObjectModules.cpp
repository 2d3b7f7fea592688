// VLObjectModules: the game-object, tween, back-key, loading-screen and stage
// modules under their module names. Services are made on first load; the
// class modules (stage, grid, parallax...) are made by their callers.
#include "vlplinthlibrary/objects/VLObjectModules.h"
#include "vlplinthlibrary/objects/VLStage.h"

#include "platform/scene/SceneManager.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/objects/GameObjectLives.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLLoadingScreen.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/objects/VLTransition.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {

namespace {

// The start's scene change: purging on the context's scene manager, the
// change itself behind the loading screen.
struct LoadingSceneChange : contract::SceneChange {
    explicit LoadingSceneChange(Context& context) : context(context) {}
    void setPurgeOnSceneChange(bool purge) override {
        if (auto* scenes = context.find<platform::SceneManager>()) scenes->setPurgeOnSceneChange(purge);
    }
    void gotoSceneWithLoading(const std::string& sceneModule) override {
        context.get<VLLoadingScreen>().gotoSceneWithLoading(sceneModule);
    }
    Context& context;
};

}  // namespace

void registerObjectModules(VLModuleRegistry& registry, const std::string& libPath) {
    // The core's clocks, alarms, time manager and latchables run on game objects.
    installGameObjectLives(registry.context());
    registry.add(libPath + "VLTransitionImproved",
                 [](ModuleLoad& load) { return serviceModule<VLTransitionImproved>(load.context); });
    registry.add(libPath + "VLTransition", [](ModuleLoad& load) { return serviceModule<VLTransition>(load.context); });
    registry.add(libPath + "VLBackKeyListeners",
                 [](ModuleLoad& load) { return serviceModule<VLBackKeyListeners>(load.context); });
    registry.add(libPath + "VLTouchLocker", [](ModuleLoad& load) { return serviceModule<VLTouchLocker>(load.context); });
    registry.add(libPath + "VLLoadingScreen", [](ModuleLoad& load) {
        Module module = serviceModule<VLLoadingScreen>(load.context);
        return module.with<contract::SceneChange>(std::make_shared<LoadingSceneChange>(load.context));
    });
    registry.add(libPath + "VLStage", [](ModuleLoad& load) {
        VLStage::fixDefaultOffsets(load.context);  // from the screen as it is when the module loads
        return Module::marker("VLStage");
    });
    for (const char* name : {"VLGameObject", "VLContentStack", "VLEntity", "VLLazyTable", "VLEasing",
                             "VLGridController", "VLParallax", "VLMovingBackground", "VLPhysicsGroup",
                             "VLGeometryAndPhysics", "VLGraphicsUtils", "VLColorTransition", "VLCompatibleTransition"}) {
        registry.add(libPath + name, [name](ModuleLoad&) { return Module::marker(name); });
    }
}

}  // namespace vl
