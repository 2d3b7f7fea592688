// VLRegister: the install publication on the next frame.
#include "vlplinthlibrary/analytics/VLRegister.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Schedules the publication only when the plug-in is available; the timer holds its own copy of
// the plug-in and a weak alive_, so it does nothing once this object is destroyed.
void VLRegister::registerInstall() {
    NativePlugin plugin = NativePlugin::find(context_, kPluginName, false);
    if (!plugin.available()) return;
    std::weak_ptr<bool> alive = alive_;
    context_.runtime().performWithDelay(0, [plugin, alive](const platform::TimerEvent&) {
        if (auto living = alive.lock(); living && *living) plugin.call("publishInstall");
    });
}

}  // namespace vl
