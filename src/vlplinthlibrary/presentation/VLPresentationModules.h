// VLPresentationModules: the presentation modules under their module names
// ("vlplinthlibrary.VLI18n", "vlplinthlibrary.VLStyle", ...): localisation,
// styles, texts, bitmap fonts and text input.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerPresentationModules(VLModuleRegistry& registry, const std::string& libPath);

}  // namespace vl
