// VLControlsModules: factories of the controls' modules.
#include "vlplinthlibrary/controls/VLControlsModules.h"

#include "vlplinthlibrary/controls/VLUI.h"
#include "vlplinthlibrary/controls/WidgetKit.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

namespace {

template <class T>
Module service(Context& context) {
    context.get<T>();
    return Module::of(context.findShared<T>());
}

}  // namespace

void registerControlsModules(VLModuleRegistry& registry, const std::string& libPath) {
    // The button entry of the kit builds push-button widgets; both paths give the kit.
    registry.add(libPath + "widgetLibrary.widget", [](ModuleLoad& load) { return service<WidgetKit>(load.context); });
    registry.add(libPath + "widgetLibrary.widget_button",
                 [](ModuleLoad& load) { return service<WidgetKit>(load.context); });
    registry.add(libPath + "VLUI", [](ModuleLoad& load) { return service<VLUI>(load.context); });
    // Class modules: their C++ factories are called directly; loading them by
    // name only tells the start-up that they exist.
    for (const char* name : {"VLStateButton", "VLTouchControl", "VLWidget.Core.VLButton", "VLWidget.ButtonBaseOld",
                             "VLWidget.ButtonOld", "VLWidget.ButtonBaseBasic", "VLWidget.ButtonBasic",
                             "VLWidget.ButtonBaseSkeleton", "VLWidget.ButtonSkeleton", "VLWidget.ButtonMultiState",
                             "VLWidget.ScrollPages.ScrollPages", "VLWidget.ScrollPages.Models.LineMosaic",
                             "VLWidget.ScrollPages.Controllers.LineMosaicScroll",
                             "VLWidget.ScrollPages.Controllers.LineMosaicSnapScroll",
                             "VLWidget.ScrollPages.Controllers.LineSnapScroll"}) {
        registry.add(libPath + name, [name](ModuleLoad&) { return Module::marker(name); });
    }
}

}  // namespace vl
