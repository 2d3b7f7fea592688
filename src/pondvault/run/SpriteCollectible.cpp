// SpriteCollectible: collectible sprites.
#include "pondvault/run/SpriteCollectible.h"

#include <array>
#include <string>
#include <utility>

#include "pondvault/config/Constants.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace pv::SpriteCollectible {

// Turns a collectible type into the base of its frame names, then builds an idle and a looping
// sequence from that base on the one sheet shared by all collectibles. An unknown type yields an
// empty base, which the factory turns into an error.
std::string_view frameBase(std::string_view collectibleType) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kBases{{
        {kCollectibleType1, "bubble"},
        {kCollectibleType2, "farty"},
        {kCollectibleType3, "fireflyA"},
        {kCollectibleType4, "fireflyB"},
        {kCollectibleType5, "fireflyC"},
        {kCollectibleType6, "gembug"},
        {kCollectibleType7, "magnet"},
    }};
    for (const auto& [type, base] : kBases) {
        // The view returned points at a string literal, so it stays valid after the call.
        if (type == collectibleType) return base;
    }
    return {};
}

std::shared_ptr<platform::Sprite> create(vl::Context& context, std::string_view collectibleType) {
    const std::string base(frameBase(collectibleType));
    if (base.empty()) throw vl::Error("ERROR : SpriteCollectible : new - unknown type " + std::string(collectibleType));
    RunSheets& sheets = context.get<RunSheets>();
    auto sheet = sheets.sheet("Collectibles-sheet");
    // Just this type plays its loop forward and back; the others start over from the first frame.
    const bool bounce = collectibleType == kCollectibleType1;
    // The base "gembug" gives the frames "gembug00" and "gembug01"; idle holds the first of them,
    // so the loop starts on the picture already shown.
    return sheets.newSprite(
        sheet, {namedSequence(*sheet, std::string(kCollectibleSequenceIdle), {base + "00"}, 0, 1),
                namedSequence(*sheet, std::string(kCollectibleSequenceLoop), {base + "00", base + "01"}, 130, 0, bounce)});
}

}  // namespace pv::SpriteCollectible
