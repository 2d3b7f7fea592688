// Tests of the run's sheet descriptors and the sprites built from them.
#include "pondvault/run/RunSheets.h"

#include <map>

#include "RunFixture.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/SpriteChain.h"
#include "pondvault/run/SpriteCharacter.h"
#include "pondvault/run/SpriteCollectible.h"
#include "pondvault/run/SpriteObstacle.h"
#include "vlplinthlibrary/core/VLError.h"

using pv::kCharacterSequenceIdle;
using pv::kCharacterSequenceOpen;
using pv::kCharacterLeftHand;
using pv::characterNumber;
using pv::kChainLinkSequenceIdle;
using pv::kChainTipSequenceIdle;
using pv::kCollectibleType1;
using pv::kCollectibleSequenceIdle;
using pv::kCollectibleSequenceLoop;
using pv::kCollectibleType6;
using pv::kObstacleTypeCannon2;
using pv::kCannonShootSequence;
using pv::kCannonLoadSequence;
using pv::kObstacleTypeTrampoline1;
using pv::kTrampolineBounceSequence;
using pv::kObstacleTypeCannon1;
using pv::kObstacleTypeAttach1;
namespace SpriteCharacter = pv::SpriteCharacter;
namespace SpriteChain = pv::SpriteChain;
namespace SpriteCollectible = pv::SpriteCollectible;
namespace SpriteObstacle = pv::SpriteObstacle;

// Loads sheets by name from the context's RunSheets and checks their descriptors against fixed
// sizes, frame counts and frame indices. The sprite factories for characters, chains, collectibles
// and obstacles are then run with the same context. What they return is judged by sequence, frame
// count and size, which ties each type name to the frames it should show. Names that have no sheet
// or sprite must raise vl::Error.
class RunSheets : public runtest::RunFixture {
protected:
    pv::RunSheets& sheets() { return context.get<pv::RunSheets>(); }
};

TEST_F(RunSheets, DescriptorsHoldTheirSizesAndAlphabeticalFrames) {
    struct Case {
        const char* sheet;
        double width, height;
        int frames;
        const char* frame;
        int index;
    };
    // Each row gives the sheet's content size, its number of frames and one frame with its index.
    // Indices start at 1, so the last name in order has the frame count as its index, as
    // "reward_fly" does with 18.
    const Case cases[] = {
        {"Character1-sheet", 144, 32, 12, "body_closed", 3},  {"Character10-sheet", 128, 50, 12, "thigh_front", 12},
        {"Character11-sheet", 128, 44, 12, "arm_back", 1},    {"Character5-sheet", 144, 32, 12, "foot_front", 8},
        {"Chain1-sheet", 24, 16, 3, "tongue_tip_on", 3},      {"Chain3-sheet", 24, 16, 3, "tongue_seg", 1},
        {"Collectibles-sheet", 256, 128, 18, "reward_fly", 18}, {"Obstacles1-sheet", 902, 500, 16, "lilypetal", 13},
        {"Obstacles2-sheet", 1018, 484, 12, "moon", 12},      {"Game-sheet", 984, 478, 18, "revive_0", 11},
        {"GameTile-sheet", 556, 142, 2, "water", 2},          {"Piranha-sheet", 512, 400, 10, "splash06", 10},
    };
    for (const Case& c : cases) {
        auto sheet = sheets().sheet(c.sheet);
        const platform::SheetInfo& info = sheet->info();
        EXPECT_EQ(info.sheetContentWidth, c.width) << c.sheet;
        EXPECT_EQ(info.sheetContentHeight, c.height) << c.sheet;
        // Stops the test on a wrong count, because the loop below walks the frames up to that
        // count.
        ASSERT_EQ(info.frameCount(), c.frames) << c.sheet;
        EXPECT_EQ(info.indexOf(c.frame), c.index) << c.sheet;
        EXPECT_FALSE(info.indexOf("noSuchFrame").has_value());
        // The strict comparison of neighbours also rules out two frames with one name. Adding or
        // renaming a frame can shift the index of those sorted after it.
        for (int i = 1; i < info.frameCount(); ++i) EXPECT_LT(info.frame(i)->name, info.frame(i + 1)->name) << c.sheet;
        // The art is drawn at the description's size.
        const double scale = sheet->bitmap()->width / c.width;
        // The bitmap may hold one, two or four pixels per content unit. For a sheet 144 by 32, a
        // bitmap 288 wide gives scale 2 and must be 64 high, so both axes share one scale.
        EXPECT_TRUE(scale == 1 || scale == 2 || scale == 4) << c.sheet;
        EXPECT_EQ(sheet->bitmap()->height, static_cast<int>(c.height * scale)) << c.sheet;
    }
    const auto tiles = sheets().sheet("GameTile-sheet");  // held: the cache keeps sheets only while used
    const platform::SheetFrame* water = tiles->info().frame(2);
    EXPECT_EQ(water->height, 78);
    // One sheet per name while it is held.
    EXPECT_EQ(sheets().sheet("Character1-sheet"), sheets().sheet("Character1-sheet"));
    EXPECT_THROW(sheets().sheet("NoSuch-sheet"), vl::Error);
}

TEST_F(RunSheets, FrogAndTongueSprites) {
    auto torso = SpriteCharacter::create(context);  // frog 1's torso
    EXPECT_EQ(torso->sequence(), kCharacterSequenceIdle);
    EXPECT_DOUBLE_EQ(torso->width(), 32);
    // A sprite takes the size of its current frame, so changing the sequence changes the width
    // from 32 to 30. Code that lays out by width must read it after the change.
    EXPECT_TRUE(torso->setSequence(kCharacterSequenceOpen));
    EXPECT_DOUBLE_EQ(torso->width(), 30);  // "body_open"
    auto far = SpriteCharacter::create(context, {"kCharacterType11", std::string(kCharacterLeftHand)});
    EXPECT_DOUBLE_EQ(far->width(), 10);   // frog 11's "forearm_back"
    EXPECT_DOUBLE_EQ(far->height(), 14);
    // A part without the asked sequence answers false instead of throwing, so the result has to be
    // looked at.
    EXPECT_FALSE(far->setSequence(kCharacterSequenceOpen));
    // An unknown character type is refused when the sprite is created, unlike a missing sequence.
    EXPECT_THROW(SpriteCharacter::create(context, {"kCharacterType12", "kCharacterTorso"}), vl::Error);
    // Both digits must be read: stopping after the first would turn type 10 into type 1.
    EXPECT_EQ(characterNumber("kCharacterType10"), 10);
    EXPECT_EQ(characterNumber("kCharacterType0"), 0);

    // The link is made without a type and so relies on the default, while the tip below names its
    // tongue type.
    auto link = SpriteChain::newLink(context);
    EXPECT_EQ(link->sequence(), kChainLinkSequenceIdle);
    EXPECT_DOUBLE_EQ(link->width(), 4);
    auto tip = SpriteChain::newTip(context, {"kTongueType3"});
    EXPECT_EQ(tip->sequence(), kChainTipSequenceIdle);
    EXPECT_DOUBLE_EQ(tip->width(), 8);
}

TEST_F(RunSheets, CollectibleAndObstacleSequences) {
    auto bubble = SpriteCollectible::create(context, kCollectibleType1);
    EXPECT_EQ(bubble->sequence(), kCollectibleSequenceIdle);
    // A new sprite stands still in its idle sequence; choosing another sequence is a separate
    // step.
    EXPECT_FALSE(bubble->isPlaying());
    // Asserted, because after a refused sequence the frame count below would describe some other
    // one.
    ASSERT_TRUE(bubble->setSequence(kCollectibleSequenceLoop));
    EXPECT_EQ(bubble->numFrames(), 2);
    auto gem = SpriteCollectible::create(context, kCollectibleType6);
    EXPECT_DOUBLE_EQ(gem->width(), 60);
    EXPECT_THROW(SpriteCollectible::create(context, "kCollectibleType8"), vl::Error);

    auto carny = SpriteObstacle::newForType(context, kObstacleTypeCannon2);
    // Shooting and loading are separate sequences of one sprite, with 8 and 6 frames, so numFrames
    // has to be read again after each switch.
    ASSERT_TRUE(carny->setSequence(kCannonShootSequence));
    EXPECT_EQ(carny->numFrames(), 8);
    ASSERT_TRUE(carny->setSequence(kCannonLoadSequence));
    EXPECT_EQ(carny->numFrames(), 6);
    auto pad = SpriteObstacle::newForType(context, kObstacleTypeTrampoline1);
    ASSERT_TRUE(pad->setSequence(kTrampolineBounceSequence));
    EXPECT_EQ(pad->numFrames(), 3);
    auto start = SpriteObstacle::newForType(context, kObstacleTypeCannon1);
    EXPECT_DOUBLE_EQ(start->width(), 194);
    // Not every obstacle type has a sprite here: this attach type is refused with an error, so
    // callers must know the type before asking.
    EXPECT_THROW(SpriteObstacle::newForType(context, kObstacleTypeAttach1), vl::Error);
}
