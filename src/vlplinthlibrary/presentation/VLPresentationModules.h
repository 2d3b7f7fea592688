// VLPresentationModules: the presentation modules under their module names
// ("vlplinthlibrary.VLI18n", "vlplinthlibrary.VLStyle", ...): localisation,
// styles, texts, bitmap fonts and text input.
#pragma once

#include <string>

namespace vl {

class Context;
class VLModuleRegistry;

// Also hands the style, the bitmap texts and the sound player to the controls
// (handPresentationToControls).
void registerPresentationModules(VLModuleRegistry& registry, const std::string& libPath);

// Installs the controls' providers, each unless one is installed already:
// they load "VLStyle", "VLBitmapText" and "VLAudio" under configVL's library
// path at the controls' first ask, never here. A context whose modules are
// stand-ins registered by name (a test's) calls it to have the controls use
// those stand-ins.
void handPresentationToControls(Context& context);

}  // namespace vl
