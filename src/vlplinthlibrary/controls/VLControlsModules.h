// VLControlsModules: registers the controls and containers in the library's
// module table under their dotted paths: the widget kit's entry and the
// push-button widget ("widgetLibrary.widget", "widgetLibrary.widget_button"),
// the state button, the button touch layer and kinds ("VLWidget.Core.VLButton",
// "VLWidget.ButtonOld", ...), the older display helpers, the multi-touch
// control and the scroll pages with their model and controllers.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerControlsModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
