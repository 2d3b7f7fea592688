// VLPresentationModules: the presentation modules under their module names
// ("vlplinthlibrary.VLI18n", "vlplinthlibrary.VLStyle", ...): localisation,
// styles, texts, bitmap fonts and text input.
#pragma once

#include <string>

namespace vl {

class Context;
class VLModuleRegistry;

// Also hands the style to the controls (handStyleToControls).
void registerPresentationModules(VLModuleRegistry& registry, const std::string& libPath);

// Installs the controls' style provider, unless one is installed already: it
// loads "VLStyle" under configVL's library path at the controls' first ask,
// never here. A context whose style module is a stand-in registered by name
// (a test's) calls it to have the controls draw with that stand-in.
void handStyleToControls(Context& context);

}  // namespace vl
