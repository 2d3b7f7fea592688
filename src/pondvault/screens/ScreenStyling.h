// ScreenStyling: what the missions screen and the boosts overlay share to
// build themselves from the game's style sheet: the style factories, styled
// texts, buttons, holders and backgrounds placed on a parent, button sounds,
// the menu sound group and scene changes with an effect.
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
// A path of the game's asset globals ("assets/ScreenBuffs/", "assets.ScreenBuffs.")
// relative to the resource folder, which is the assets folder itself.
std::string inResources(std::string_view assetPath);
// An image record with its sheet, sheet description or file named that way.
nlohmann::json imageInResources(nlohmann::json image);
vl::ScreenGeometry geometry(vl::Context& context);

// Each one is built by the style factory, placed at (x, y) and inserted into
// `parent`; null when the factory built nothing.
std::shared_ptr<platform::DisplayObject> addBackground(vl::Context& context, platform::Group& parent, int styleId);
std::shared_ptr<platform::DisplayObject> addText(vl::Context& context, platform::Group& parent, int styleId,
                                                 const std::string& label, double x, double y);
std::shared_ptr<platform::Group> addButton(vl::Context& context, platform::Group& parent, const nlohmann::json& params,
                                           std::function<void()> onRelease);
std::shared_ptr<vl::VLLabelled> addHolder(vl::Context& context, platform::Group& parent, int styleId,
                                          const nlohmann::json& label, double x, double y);

// Loads the menu sounds (kGeneralSoundGroup) when the sound player has them.
void loadMenuSounds(vl::Context& context);
void playSound(vl::Context& context, std::string_view descriptor, double pitch = 1);

// Changes to `scene` with an effect, without parameters.
void goTo(platform::Scene& from, std::string_view scene, const std::string& effect, double time);

}  // namespace pv::screens
