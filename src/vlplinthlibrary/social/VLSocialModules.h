// VLSocialModules: the social network's client, its cached data service,
// the simulator's substitute, sharing, the tweet, the +1 button and the
// cloud backend set-up under their module names.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerSocialModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
