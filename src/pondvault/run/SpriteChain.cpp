// SpriteChain: tongue link and tip sprites.
#include "pondvault/run/SpriteChain.h"

#include "pondvault/config/Constants.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace pv {

// Builds the sprites of the tongue's links and tip. The tongue type picks the sheet name here, and
// both factories fetch that sheet from RunSheets and make named sequences from its frames. An
// unknown type throws before any sheet is asked for.
std::string chainSheetName(std::string_view chainType) {
    if (chainType == kTongueType1) return "Chain1-sheet";
    if (chainType == kTongueType2) return "Chain2-sheet";
    if (chainType == kTongueType3) return "Chain3-sheet";
    throw vl::Error("ERROR : SpriteChain : new - unknown tongue type " + std::string(chainType));
}

std::shared_ptr<platform::Sprite> SpriteChain::newLink(vl::Context& context, const SpriteChainParams& params) {
    RunSheets& sheets = context.get<RunSheets>();
    // RunSheets itself keeps only a weak reference, so this local pointer holds the sheet alive
    // until the sprite is made.
    auto sheet = sheets.sheet(chainSheetName(params.chainType));
    return sheets.newSprite(sheet, {namedSequence(*sheet, std::string(kChainLinkSequenceIdle), {"tongue_seg"}, 0, 1)});
}

std::shared_ptr<platform::Sprite> SpriteChain::newTip(vl::Context& context, const SpriteChainParams& params) {
    RunSheets& sheets = context.get<RunSheets>();
    auto sheet = sheets.sheet(chainSheetName(params.chainType));
    // The idle sequence stays first because a new sprite shows the first one in its list.
    return sheets.newSprite(sheet, {namedSequence(*sheet, std::string(kChainTipSequenceIdle), {"tongue_tip_off"}, 0, 1),
                                    namedSequence(*sheet, std::string(kChainTipSequenceGrab), {"tongue_tip_on"}, 0, 1)});
}

}  // namespace pv
