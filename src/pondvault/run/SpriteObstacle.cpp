// SpriteObstacle: lily pad and launch-plant sprites.
#include "pondvault/run/SpriteObstacle.h"

#include <string>
#include <vector>

#include "pondvault/config/Constants.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace pv::SpriteObstacle {

namespace {

// Builds obstacle sprites, choosing sheet and sequences by obstacle type. Two types share a sheet
// and the third has its own, whose numbered frame names are put together by this helper. Both
// cannon types offer the same three sequence names, so code that switches between them need not
// know which plant it has.
std::vector<std::string> carnyFrames(std::initializer_list<int> numbers) {
    std::vector<std::string> names;
    // Frame names have two digits: 5 becomes "carny05" and 10 becomes "carny10".
    for (int number : numbers) names.push_back((number < 10 ? "carny0" : "carny") + std::to_string(number));
    return names;
}

}  // namespace

std::shared_ptr<platform::Sprite> newForType(vl::Context& context, std::string_view obstacleType) {
    RunSheets& sheets = context.get<RunSheets>();
    using platform::SpriteSequence;
    if (obstacleType == kObstacleTypeTrampoline1) {
        auto sheet = sheets.sheet("Obstacles1-sheet");
        // The bounce runs once, out to "lilypad02" and back, so it finishes on the idle frame.
        return sheets.newSprite(
            sheet, {namedSequence(*sheet, std::string(kTrampolineIdleSequence), {"lilypad00"}, 0, 1),
                    namedSequence(*sheet, std::string(kTrampolineBounceSequence), {"lilypad00", "lilypad01", "lilypad02"},
                                  300, 1, true)});
    }
    if (obstacleType == kObstacleTypeCannon1) {
        auto sheet = sheets.sheet("Obstacles1-sheet");
        std::vector<SpriteSequence> sequences;
        // All three states are given the same still frame, so that selecting load or shoot works
        // here as it does on the other cannon.
        for (std::string_view name : {kCannonIdleSequence, kCannonLoadSequence, kCannonShootSequence}) {
            sequences.push_back(namedSequence(*sheet, std::string(name), {"startplant"}, 0, 1));
        }
        return sheets.newSprite(sheet, std::move(sequences));
    }
    if (obstacleType == kObstacleTypeCannon2) {
        auto sheet = sheets.sheet("Obstacles2-sheet");
        // The sequences join up: load starts on idle's frame 0 and stops on 5, where shoot begins,
        // and shoot returns through 4 to 0. Changing an end frame of one would make the plant jump
        // between states.
        return sheets.newSprite(
            sheet, {namedSequence(*sheet, std::string(kCannonIdleSequence), carnyFrames({0}), 0, 1),
                    namedSequence(*sheet, std::string(kCannonLoadSequence), carnyFrames({0, 1, 2, 3, 4, 5}), 200, 1),
                    namedSequence(*sheet, std::string(kCannonShootSequence), carnyFrames({5, 6, 7, 8, 9, 10, 4, 0}),
                                  500, 1)});
    }
    // Reached by any type not matched above, so a new obstacle type needs its own branch.
    throw vl::Error("ERROR : SpriteObstacle : newForType - no sprite for " + std::string(obstacleType));
}

}  // namespace pv::SpriteObstacle
