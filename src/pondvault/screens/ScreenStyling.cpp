// ScreenStyling: the style sheet, sounds and scene changes of the screens.
#include "pondvault/screens/ScreenStyling.h"

#include "platform/scene/SceneManager.h"
#include "pondvault/run/RunSounds.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/presentation/VLAudio.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace pv::screens {

// Free functions that draw on the context or the calling scene for each call and keep nothing
// between calls. The style sheet is fetched with get, while the sound player is looked up with
// find and may be absent, in which case no menu sounds load.
vl::VLStyle& style(vl::Context& context) { return context.get<vl::VLStyle>(); }

vl::ScreenGeometry geometry(vl::Context& context) { return vl::currentScreenGeometry(context); }

void loadMenuSounds(vl::Context& context) {
    auto* audio = context.find<vl::VLAudio>();
    if (audio == nullptr) return;
    if (auto group = audio->group("kGeneralSoundGroup")) audio->loadSoundGroup(group);
}

void playSound(vl::Context& context, std::string_view descriptor, double pitch) {
    RunSounds::playWith(context, descriptor, 1, pitch);
}

void goTo(platform::Scene& from, std::string_view scene, const std::string& effect, double time) {
    // A scene that no manager holds has nobody to ask for the change, so the call does nothing.
    if (from.manager() == nullptr) return;
    platform::SceneOptions options;
    options.effect = effect;
    options.time = time;
    from.manager()->gotoScene(std::string(scene), options);
}

}  // namespace pv::screens
