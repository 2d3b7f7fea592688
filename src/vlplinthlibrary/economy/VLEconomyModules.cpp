// VLEconomyModules: factories of the economy's modules.
#include "vlplinthlibrary/economy/VLEconomyModules.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"

namespace vl {

void registerEconomyModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLCredits", [](ModuleLoad& load) {
        Module module = serviceModule<VLCredits>(load.context);
        load.context.get<VLCredits>().init();
        return module;
    });
    // The catalogue moves credits: the ledger is loaded (and completed) first.
    registry.add(libPath + "VLProducts", [libPath](ModuleLoad& load) {
        load.context.get<VLModuleRegistry>().load(libPath + "VLCredits");
        return serviceModule<VLProducts>(load.context);
    });
}

}  // namespace vl
