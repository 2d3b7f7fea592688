// VLBridgeModules: the second platform's bridges ("<lib>VLWPWrappers.<Name>"),
// the inter-app links, the open-by-URL handler, the promotions and the ads
// overlay scene, by their module paths.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerBridgeModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
