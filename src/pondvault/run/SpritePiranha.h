// SpritePiranha: the piranha that jumps out of the lake when the frog falls
// in, from "Piranha-sheet": mouth open, a 300 ms bite, mouth closed.
#pragma once

#include <memory>
#include <string_view>

#include "platform/display/Sprite.h"

namespace vl {
class Context;
}

namespace pv {

inline constexpr std::string_view kPiranhaSequenceMouthOpen = "kPiranhaSequenceMouthOpen";
inline constexpr std::string_view kPiranhaSequenceBite = "kPiranhaSequenceBite";
inline constexpr std::string_view kPiranhaSequenceMouthClosed = "kPiranhaSequenceMouthClosed";

namespace SpritePiranha {
std::shared_ptr<platform::Sprite> create(vl::Context& context);
}

}  // namespace pv
