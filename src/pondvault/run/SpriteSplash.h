// SpriteSplash: a splash of lake water, seven frames over 600 ms, repeating
// until its owner removes it.
#pragma once

#include <memory>
#include <string_view>

#include "platform/display/Sprite.h"

namespace vl {
class Context;
}

namespace pv {

inline constexpr std::string_view kSplashSequenceSplash = "kSplashSequenceSplash";

namespace SpriteSplash {
std::shared_ptr<platform::Sprite> create(vl::Context& context);
}

}  // namespace pv
