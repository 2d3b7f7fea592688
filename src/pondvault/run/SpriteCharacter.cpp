// SpriteCharacter: frog part sprites.
#include "pondvault/run/SpriteCharacter.h"

#include <array>
#include <charconv>

#include "pondvault/config/Constants.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace pv {

namespace {

// Makes the sprite of one frog body part by joining two independent choices: the frog type gives
// the sheet, the part gives the frame names. The frame names are the same for all frog types, so
// every character sheet has to offer the same set. The type's text is parsed to a number, checked,
// and turned into the sheet name, while the part is looked up in a table. Either choice throws
// when it is unknown.
struct PartFrames {
    std::string_view part;
    std::string_view idle;
    std::string_view open;  // empty: the part has only the idle sequence
};

// Left parts use the "back" frames and right parts the "front" ones. The array size is written
// out, so a new part needs it raised too.
constexpr std::array<PartFrames, 11> kPartFrames{{
    {kCharacterTorso, "body_closed", "body_open"},
    {kCharacterLeftArm, "arm_back", ""},
    {kCharacterRightArm, "arm_front", ""},
    {kCharacterLeftHand, "forearm_back", ""},
    {kCharacterRightHand, "forearm_front", ""},
    {kCharacterLeftCalf, "calf_back", ""},
    {kCharacterRightCalf, "calf_front", ""},
    {kCharacterLeftThigh, "thigh_back", ""},
    {kCharacterRightThigh, "thigh_front", ""},
    {kCharacterLeftFoot, "foot_back", ""},
    {kCharacterRightFoot, "foot_front", ""},
}};

}  // namespace

int characterNumber(std::string_view characterType) {
    constexpr std::string_view prefix = "kCharacterType";
    if (characterType.substr(0, prefix.size()) != prefix) return 0;
    std::string_view digits = characterType.substr(prefix.size());
    int number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest of the text must be a number in range: "kCharacterType7" gives 7, while
    // "kCharacterType12" is out of range, "kCharacterType3x" stops before the end and a bare
    // "kCharacterType" has no digits, so these give 0.
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1 || number > 11) return 0;
    return number;
}

std::string characterSheetName(std::string_view characterType) {
    const int number = characterNumber(characterType);
    // Zero can stand for failure because the valid numbers begin at 1.
    if (number == 0) throw vl::Error("ERROR : SpriteCharacter : new - unknown frog type " + std::string(characterType));
    return "Character" + std::to_string(number) + "-sheet";
}

std::shared_ptr<platform::Sprite> SpriteCharacter::create(vl::Context& context, const SpriteCharacterParams& params) {
    const PartFrames* frames = nullptr;
    for (const PartFrames& entry : kPartFrames) {
        if (entry.part == params.characterBodyPart) frames = &entry;
    }
    // Checked before the sheet is fetched, so a wrong part name loads nothing.
    if (frames == nullptr) {
        throw vl::Error("ERROR : SpriteCharacter : new - unknown body part " + params.characterBodyPart);
    }
    RunSheets& sheets = context.get<RunSheets>();
    auto sheet = sheets.sheet(characterSheetName(params.characterType));
    std::vector<platform::SpriteSequence> sequences{
        namedSequence(*sheet, std::string(kCharacterSequenceIdle), {std::string(frames->idle)}, 0, 0)};
    // Only a part with an open frame gets the second sequence; selecting it on a limb would find
    // none. Idle was put in first, so it is what the new sprite shows.
    if (!frames->open.empty()) {
        sequences.push_back(namedSequence(*sheet, std::string(kCharacterSequenceOpen), {std::string(frames->open)}, 0, 0));
    }
    return sheets.newSprite(sheet, std::move(sequences));
}

}  // namespace pv
