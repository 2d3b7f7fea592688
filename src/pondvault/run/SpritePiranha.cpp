// SpritePiranha: the piranha's sequences.
#include "pondvault/run/SpritePiranha.h"

#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace pv::SpritePiranha {

// Builds the piranha's sprite with its three sequences from one sheet; it starts with the mouth
// open, as that sequence is first. The bite plays once from the open frame to the closed one,
// matching the still sequences on either side.
std::shared_ptr<platform::Sprite> create(vl::Context& context) {
    RunSheets& sheets = context.get<RunSheets>();
    auto sheet = sheets.sheet("Piranha-sheet");
    return sheets.newSprite(
        sheet, {namedSequence(*sheet, std::string(kPiranhaSequenceMouthOpen), {"piranha01"}, 0, 1),
                namedSequence(*sheet, std::string(kPiranhaSequenceBite), {"piranha01", "piranha02", "piranha00"}, 300, 1),
                namedSequence(*sheet, std::string(kPiranhaSequenceMouthClosed), {"piranha00"}, 0, 1)});
}

}  // namespace pv::SpritePiranha
