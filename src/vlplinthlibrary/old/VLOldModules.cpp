// VLOldModules: factories of the earlier module versions.
#include "vlplinthlibrary/old/VLOldModules.h"

#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/old/ExternalLibraries/TwitterV1.h"
#include "vlplinthlibrary/old/VLAnalyticsV1.h"
#include "vlplinthlibrary/old/VLProductsDBV1.h"
#include "vlplinthlibrary/old/VLStyleV1.h"
#include "vlplinthlibrary/old/VLTransitionV1.h"
#include "vlplinthlibrary/old/VLTwitterV1.h"

namespace vl {

void registerOldModules(VLModuleRegistry& registry, const std::string& libPath) {
    const std::string old = libPath + "old.";
    registry.add(old + "VLAnalytics-v1", [](ModuleLoad& load) {
        auto module = serviceModule<VLAnalyticsV1>(load.context);
        module.as<VLAnalyticsV1>()->load();
        return module;
    });
    registry.add(old + "ExternalLibraries.Twitter-v1", [](ModuleLoad& load) { return serviceModule<TwitterV1>(load.context); });
    registry.add(old + "VLProductsDB-v1", [](ModuleLoad& load) { return serviceModule<VLProductsDBV1>(load.context); });
    registry.add(old + "VLStyle-v1", [](ModuleLoad& load) {
        auto module = serviceModule<VLStyleV1>(load.context);
        module.as<VLStyleV1>()->load();
        return module;
    });
    registry.add(old + "VLTransition-v1", [](ModuleLoad& load) { return serviceModule<VLTransitionV1>(load.context); });
    registry.add(old + "VLTwitter-v1", [](ModuleLoad& load) { return serviceModule<VLTwitterV1>(load.context); });
}

}  // namespace vl
