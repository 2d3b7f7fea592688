// ScreenStyling: what the missions screen and the boosts overlay share
// beside their base (GameScreen): the style sheet, the screen's geometry,
// button sounds at a pitch, the menu sound group and scene changes with an
// effect.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace platform {
class Scene;
}
namespace vl {
class Context;
class VLLabelled;
class VLStyle;
}  // namespace vl

namespace pv::screens {

vl::VLStyle& style(vl::Context& context);
vl::ScreenGeometry geometry(vl::Context& context);

// Loads the menu sounds (kGeneralSoundGroup) when the sound player has them.
void loadMenuSounds(vl::Context& context);
void playSound(vl::Context& context, std::string_view descriptor, double pitch = 1);

// Changes to `scene` with an effect, without parameters.
void goTo(platform::Scene& from, std::string_view scene, const std::string& effect, double time);

}  // namespace pv::screens
