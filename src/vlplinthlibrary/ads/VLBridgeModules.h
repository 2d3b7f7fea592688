// VLBridgeModules: the second platform's bridges ("<lib>VLWPWrappers.<Name>"),
// the inter-app links, the open-by-URL handler and the promotions, by their
// module paths.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerBridgeModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
