// A runtime on the virtual clock with a library context holding the display,
// the platform tweens and the widget kit, for the controls' tests. The
// controls use whatever "vlplinthlibrary.VLStyle", "VLBitmapText" or
// "VLAudio" a test registers, as they do once the presentation is registered.
// Touches go through the platform's injector and are delivered by the next
// frame.
#pragma once

#include <filesystem>
#include <memory>

#include "vlplinthlibrary/controls/WidgetKit.h"
#include "vlplinthlibrary/objects/ObjectsFixture.h"
#include "vlplinthlibrary/presentation/VLPresentationModules.h"
#include "PvBuildPaths.h"

namespace testsupport {

struct ControlsWorld : DisplayWorld {
    vl::WidgetKit& kit = context.get<vl::WidgetKit>();

    ControlsWorld() { vl::handPresentationToControls(context); }

    // Injects one touch phase and runs the frame that delivers it.
    void began(double x, double y, int id = 1) { display.touch().began(id, x, y), runtime.advanceFrames(1); }
    void moved(double x, double y, int id = 1) { display.touch().moved(id, x, y), runtime.advanceFrames(1); }
    void ended(double x, double y, int id = 1) { display.touch().ended(id, x, y), runtime.advanceFrames(1); }
    void cancelled(double x, double y, int id = 1) { display.touch().cancelled(id, x, y), runtime.advanceFrames(1); }
    void tap(double x, double y, int id = 1) { began(x, y, id), ended(x, y, id); }

    std::shared_ptr<platform::ImageSheet> widgetSheet() {
        return display.newImageSheet("vlplinthlibrary/VLAssets/VLWidget-sheet.json");
    }
    int frame(const char* name) { return *widgetSheet()->info().indexOf(name); }

    // Where tests leave the pictures a reviewer looks at: the test build folder.
    static std::filesystem::path pictureFolder() { return std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path(); }
};

}  // namespace testsupport
