// SpriteObstacle: the sprites of the lily pad and the two launch plants. The
// lily pad bounces through three frames; the start plant shows one still
// frame in every state (its tweens move it); the carnivorous plant opens in
// six frames when loaded and shoots in eight that end on its idle frame.
#pragma once

#include <memory>
#include <string_view>

#include "platform/display/Sprite.h"

namespace vl {
class Context;
}

namespace pv::SpriteObstacle {

// Throws vl::Error for another obstacle type.
std::shared_ptr<platform::Sprite> newForType(vl::Context& context, std::string_view obstacleType);

}  // namespace pv::SpriteObstacle
