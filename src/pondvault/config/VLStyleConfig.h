// VLStyleConfig: the game's style sheet module. Its load reads the sheet
// (configuration "VLStyleConfig"), makes each section a global
// (configVLTextStyle, configVLButtonsStyle, ...) and the whole sheet the
// global configVLStyle, the default sheet of every style factory, and opens
// the General and Tiles image sheets its records draw on, keeping them for
// the life of the module.
#pragma once

#include <string_view>

namespace vl {
class VLModuleRegistry;
}

namespace pv {

inline constexpr std::string_view kStyleConfigModule = "VLStyleConfig";

void registerStyleConfig(vl::VLModuleRegistry& registry);

}  // namespace pv
