// SpriteCollectible: the sprite of a collectible (bubble bug, farty bug, the
// three fireflies, gem bug, magnet bug) from "Collectibles-sheet": a still
// idle sequence and a 130 ms loop of the type's two frames (the bubble bug's
// goes forward and back).
#pragma once

#include <memory>
#include <string_view>

#include "platform/display/Sprite.h"

namespace vl {
class Context;
}

namespace pv::SpriteCollectible {

// The frame base of a collectible type ("bubble", "fireflyA", ...); empty for another type.
std::string_view frameBase(std::string_view collectibleType);
// Throws vl::Error for a type outside the seven.
std::shared_ptr<platform::Sprite> create(vl::Context& context, std::string_view collectibleType);

}  // namespace pv::SpriteCollectible
