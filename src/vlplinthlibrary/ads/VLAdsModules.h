// VLAdsModules: registers the advertising core (the ads facade, the network
// registry, banner rotation, interstitial scheduler, rewarded video and the
// test networks) in the library's module table under their dotted paths.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerAdsModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
