// SpriteSplash: the splash's sequence.
#include "pondvault/run/SpriteSplash.h"

#include <cstdio>
#include <vector>

#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace pv::SpriteSplash {

// Builds the splash sprite from the sheet it shares with the piranha, as one endlessly looping
// sequence.
std::shared_ptr<platform::Sprite> create(vl::Context& context) {
    RunSheets& sheets = context.get<RunSheets>();
    auto sheet = sheets.sheet("Piranha-sheet");
    std::vector<std::string> frames;
    for (int i = 0; i <= 6; ++i) {
        char name[16];
        // Gives "splash00" to "splash06"; the eight characters and the terminator fit well within
        // the buffer.
        std::snprintf(name, sizeof name, "splash%02d", i);
        frames.emplace_back(name);
    }
    return sheets.newSprite(sheet, {namedSequence(*sheet, std::string(kSplashSequenceSplash), frames, 600, 0)});
}

}  // namespace pv::SpriteSplash
