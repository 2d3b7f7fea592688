// SpriteCharacter: the sprite of one body part of a frog, from the frog
// type's own sheet ("Character1-sheet" .. "Character11-sheet"). The torso
// has a closed-mouth and an open-mouth sequence; every limb shows its one
// frame ("back" frames for the far limbs, "front" for the near ones).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Sprite.h"

namespace vl {
class Context;
}

namespace pv {

inline constexpr std::string_view kCharacterSequenceIdle = "kCharacterSequenceIdle";
inline constexpr std::string_view kCharacterSequenceOpen = "kCharacterSequenceOpen";

struct SpriteCharacterParams {
    std::string characterType = "kCharacterType1";
    std::string characterBodyPart = "kCharacterTorso";
};

// The number N of "kCharacterTypeN" (1 to 11), or 0 for any other text.
int characterNumber(std::string_view characterType);
// The sheet name of a frog type; throws vl::Error for a type outside the eleven.
std::string characterSheetName(std::string_view characterType);

namespace SpriteCharacter {
// Throws vl::Error for an unknown frog type or body part.
std::shared_ptr<platform::Sprite> create(vl::Context& context, const SpriteCharacterParams& params = {});
}

}  // namespace pv
