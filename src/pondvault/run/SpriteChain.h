// SpriteChain: the sprites of the tongue's pieces, from the tongue type's
// sheet ("Chain1-sheet" .. "Chain3-sheet"): a link shows "tongue_seg"; a tip
// shows "tongue_tip_off" and has a grab sequence the game never selects.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Sprite.h"

namespace vl {
class Context;
}

namespace pv {

inline constexpr std::string_view kChainLinkSequenceIdle = "kChainLinkSequenceIdle";
inline constexpr std::string_view kChainTipSequenceIdle = "kChainTipSequenceIdle";
inline constexpr std::string_view kChainTipSequenceGrab = "kChainTipSequenceGrab";

struct SpriteChainParams {
    std::string chainType = "kTongueType1";
};

// The sheet name of a tongue type; throws vl::Error for another type.
std::string chainSheetName(std::string_view chainType);

namespace SpriteChain {
std::shared_ptr<platform::Sprite> newLink(vl::Context& context, const SpriteChainParams& params = {});
std::shared_ptr<platform::Sprite> newTip(vl::Context& context, const SpriteChainParams& params = {});
}  // namespace SpriteChain

}  // namespace pv
