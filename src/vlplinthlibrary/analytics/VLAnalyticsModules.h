// VLAnalyticsModules: registers the analytics and notification modules in
// the library's module table under their dotted paths, so that the start-up
// loads them by name ("vlplinthlibrary.VLAnalytics", "vlplinthlibrary.VLOmniata",
// "vlplinthlibrary.VLNatives.VLFacebookAppEvents", ...).
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerAnalyticsModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
