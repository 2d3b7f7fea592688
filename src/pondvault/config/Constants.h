// Constants: the game's global scene-module paths, asset paths and folders,
// and its named constants. A constant that identifies something is the text
// of its own name (kCollectEmitterType7 is "kCollectEmitterType7"); names
// whose values are stored (credits, settings keys, characters) never change.
#pragma once

#include <string_view>
#include <vector>

#include "pondvault/config/CollisionFilters.h"

namespace pv {

// --- scene modules and folders (module paths use points, folders "/") ---
inline constexpr std::string_view screensPath = "Screens.";
// Ends in its separator, as the other prefixes and folders below do, so a name is appended as it
// is: "Sprites." plus "Name" gives "Sprites.Name". Without the final point the two would run
// together.
inline constexpr std::string_view spritesPath = "Sprites.";

inline constexpr std::string_view homeScreenFolder = "Screens.ScreenHome.";
// A complete module path: the text of homeScreenFolder followed by the module's own name, with no
// point at the end and no file extension. The folder is spelled out again here, so moving a screen
// means changing both constants.
inline constexpr std::string_view homeScreenVeskFile = "Screens.ScreenHome.ScreenHome";
inline constexpr std::string_view settingsScreenFolder = "Screens.ScreenSettings.";
inline constexpr std::string_view settingsScreenVeskFile = "Screens.ScreenSettings.ScreenSettings";
inline constexpr std::string_view shopScreenFolder = "Screens.ScreenShop.";
// The one screen whose module is not named after its folder: ScreenTabShop sits in ScreenShop.
// Repeating the folder name gives the right module path for the other screens but a wrong one
// here.
inline constexpr std::string_view tabShopScreenVeskFile = "Screens.ScreenShop.ScreenTabShop";
// Holds the same kind of value as the constants ending in Folder around it, a dotted prefix. Only
// among the asset constants below do the endings Path and Folder tell points from slashes.
inline constexpr std::string_view tutorialScreenPath = "Screens.ScreenTutorial.";
inline constexpr std::string_view tutorialScreenVeskFile = "Screens.ScreenTutorial.ScreenTutorial";
inline constexpr std::string_view gameScreenPath = "Screens.ScreenGame.";
inline constexpr std::string_view gameScreenVeskFile = "Screens.ScreenGame.ScreenGame";
inline constexpr std::string_view pauseScreenFolder = "Screens.ScreenPause.";
inline constexpr std::string_view pauseScreenVeskFile = "Screens.ScreenPause.ScreenPause";
inline constexpr std::string_view gameOverScreenFolder = "Screens.ScreenGameOver.";
inline constexpr std::string_view gameOverScreenVeskFile = "Screens.ScreenGameOver.ScreenGameOver";
inline constexpr std::string_view achievementsScreenFolder = "Screens.ScreenAchievements.";
inline constexpr std::string_view achievementsScreenVeskFile = "Screens.ScreenAchievements.ScreenAchievements";
inline constexpr std::string_view continueScreenFolder = "Screens.ScreenContinue.";
inline constexpr std::string_view continueScreenVeskFile = "Screens.ScreenContinue.ScreenContinue";
inline constexpr std::string_view buffsScreenFolder = "Screens.ScreenBuffs.";
inline constexpr std::string_view buffsScreenVeskFile = "Screens.ScreenBuffs.ScreenBuffs";

// --- assets: module-path prefixes of image-sheet descriptions and folders ---
inline constexpr std::string_view resourcesPath = "assets.";
// The same place as resourcesPath in its other spelling. The dotted form leads to a description
// module and the slashed form to a file such as an image, so the two cannot stand in for each
// other.
inline constexpr std::string_view resourcesFolder = "assets/";
// Sounds have the slashed form only; no dotted prefix is paired with it.
inline constexpr std::string_view soundsResourcesFolder = "assets/Sounds/";
inline constexpr std::string_view generalResourcesPath = "assets.General.";
inline constexpr std::string_view generalResourcesFolder = "assets/General/";
inline constexpr std::string_view homeResourcesPath = "assets.ScreenHome.";
inline constexpr std::string_view homeResourcesFolder = "assets/ScreenHome/";
inline constexpr std::string_view shopResourcesPath = "assets.ScreenShop.";
inline constexpr std::string_view shopResourcesFolder = "assets/ScreenShop/";
inline constexpr std::string_view tutorialResourcesPath = "assets.ScreenTutorial.";
inline constexpr std::string_view tutorialResourcesFolder = "assets/ScreenTutorial/";
inline constexpr std::string_view gameResourcesPath = "assets.ScreenGame.";
inline constexpr std::string_view gameResourcesFolder = "assets/ScreenGame/";
inline constexpr std::string_view gameOverResourcesPath = "assets.ScreenGameOver.";
inline constexpr std::string_view gameOverResourcesFolder = "assets/ScreenGameOver/";
inline constexpr std::string_view achievementsResourcesPath = "assets.ScreenAchievements.";
inline constexpr std::string_view achievementsResourcesFolder = "assets/ScreenAchievements/";
inline constexpr std::string_view buffsScreenResourcesPath = "assets.ScreenBuffs.";
inline constexpr std::string_view buffsScreenResourcesFolder = "assets/ScreenBuffs/";

// Credits: names of the stored credits ledger; stored, never renamed.
inline constexpr std::string_view kCreditCoins = "kCreditCoins";
// Credits, products, characters and kinds are all plain string_views, so the compiler cannot tell
// one family from another: a constant of the wrong family compiles and then simply equals nothing
// it is compared with.
inline constexpr std::string_view kCreditTokens = "kCreditTokens";
inline constexpr std::string_view kCreditNoAds = "kCreditNoAds";
inline constexpr std::string_view kCreditUnlock = "kCreditUnlock";
inline constexpr std::string_view kCreditBuff1 = "kCreditBuff1";
inline constexpr std::string_view kCreditBuff2 = "kCreditBuff2";
inline constexpr std::string_view kCreditBuff3 = "kCreditBuff3";
inline constexpr std::string_view kCreditBuff4 = "kCreditBuff4";
// Compare numbered names whole. "kCreditCharacterType1" is also the beginning of types 10 and 11,
// so a prefix test would take three credits for one. In text order types 10 and 11 come before
// type 2, so a sorted container does not list them by number.
inline constexpr std::string_view kCreditCharacterType1 = "kCreditCharacterType1";
inline constexpr std::string_view kCreditCharacterType2 = "kCreditCharacterType2";
inline constexpr std::string_view kCreditCharacterType3 = "kCreditCharacterType3";
inline constexpr std::string_view kCreditCharacterType4 = "kCreditCharacterType4";
inline constexpr std::string_view kCreditCharacterType5 = "kCreditCharacterType5";
inline constexpr std::string_view kCreditCharacterType6 = "kCreditCharacterType6";
inline constexpr std::string_view kCreditCharacterType7 = "kCreditCharacterType7";
inline constexpr std::string_view kCreditCharacterType8 = "kCreditCharacterType8";
inline constexpr std::string_view kCreditCharacterType9 = "kCreditCharacterType9";
inline constexpr std::string_view kCreditCharacterType10 = "kCreditCharacterType10";
inline constexpr std::string_view kCreditCharacterType11 = "kCreditCharacterType11";
// These are not the item names that GameConfiguration asks levels for; those are
// kUpgradableItemMagnet, kUpgradableItemBubble and kUpgradableItemTurbo, one name for an item and
// not one for each step.
inline constexpr std::string_view kCreditUpgradeMagnet1 = "kCreditUpgradeMagnet1";
inline constexpr std::string_view kCreditUpgradeMagnet2 = "kCreditUpgradeMagnet2";
inline constexpr std::string_view kCreditUpgradeMagnet3 = "kCreditUpgradeMagnet3";
inline constexpr std::string_view kCreditUpgradeMagnet4 = "kCreditUpgradeMagnet4";
inline constexpr std::string_view kCreditUpgradeBubble1 = "kCreditUpgradeBubble1";
inline constexpr std::string_view kCreditUpgradeBubble2 = "kCreditUpgradeBubble2";
inline constexpr std::string_view kCreditUpgradeBubble3 = "kCreditUpgradeBubble3";
inline constexpr std::string_view kCreditUpgradeBubble4 = "kCreditUpgradeBubble4";
inline constexpr std::string_view kCreditUpgradeTurbo1 = "kCreditUpgradeTurbo1";
inline constexpr std::string_view kCreditUpgradeTurbo2 = "kCreditUpgradeTurbo2";
inline constexpr std::string_view kCreditUpgradeTurbo3 = "kCreditUpgradeTurbo3";
inline constexpr std::string_view kCreditUpgradeTurbo4 = "kCreditUpgradeTurbo4";

// Products of the catalogue.
inline constexpr std::string_view kProductRemoveAds = "kProductRemoveAds";
inline constexpr std::string_view kProductCoinsPack1 = "kProductCoinsPack1";
inline constexpr std::string_view kProductCoinsPack2 = "kProductCoinsPack2";
inline constexpr std::string_view kProductCoinsPack3 = "kProductCoinsPack3";
inline constexpr std::string_view kProductCoinsPack4 = "kProductCoinsPack4";
inline constexpr std::string_view kProductTokensPack1 = "kProductTokensPack1";
inline constexpr std::string_view kProductTokensPack2 = "kProductTokensPack2";
inline constexpr std::string_view kProductTokensPack3 = "kProductTokensPack3";
inline constexpr std::string_view kProductTokensPack4 = "kProductTokensPack4";
inline constexpr std::string_view kProductUnlockPack1 = "kProductUnlockPack1";
// From here to the end of the products, each name has a credit with the same ending: kProductBuff1
// and kCreditBuff1. The products above have none, as no credit ends in RemoveAds, CoinsPack1 or
// UnlockPack1, so swapping the prefix is no general way from a product to a credit.
inline constexpr std::string_view kProductBuff1 = "kProductBuff1";
inline constexpr std::string_view kProductBuff2 = "kProductBuff2";
inline constexpr std::string_view kProductBuff3 = "kProductBuff3";
inline constexpr std::string_view kProductBuff4 = "kProductBuff4";
inline constexpr std::string_view kProductCharacterType1 = "kProductCharacterType1";
inline constexpr std::string_view kProductCharacterType2 = "kProductCharacterType2";
inline constexpr std::string_view kProductCharacterType3 = "kProductCharacterType3";
inline constexpr std::string_view kProductCharacterType4 = "kProductCharacterType4";
inline constexpr std::string_view kProductCharacterType5 = "kProductCharacterType5";
inline constexpr std::string_view kProductCharacterType6 = "kProductCharacterType6";
inline constexpr std::string_view kProductCharacterType7 = "kProductCharacterType7";
inline constexpr std::string_view kProductCharacterType8 = "kProductCharacterType8";
inline constexpr std::string_view kProductCharacterType9 = "kProductCharacterType9";
inline constexpr std::string_view kProductCharacterType10 = "kProductCharacterType10";
inline constexpr std::string_view kProductCharacterType11 = "kProductCharacterType11";
inline constexpr std::string_view kProductUpgradeMagnet1 = "kProductUpgradeMagnet1";
inline constexpr std::string_view kProductUpgradeMagnet2 = "kProductUpgradeMagnet2";
inline constexpr std::string_view kProductUpgradeMagnet3 = "kProductUpgradeMagnet3";
inline constexpr std::string_view kProductUpgradeMagnet4 = "kProductUpgradeMagnet4";
inline constexpr std::string_view kProductUpgradeBubble1 = "kProductUpgradeBubble1";
inline constexpr std::string_view kProductUpgradeBubble2 = "kProductUpgradeBubble2";
inline constexpr std::string_view kProductUpgradeBubble3 = "kProductUpgradeBubble3";
inline constexpr std::string_view kProductUpgradeBubble4 = "kProductUpgradeBubble4";
inline constexpr std::string_view kProductUpgradeTurbo1 = "kProductUpgradeTurbo1";
inline constexpr std::string_view kProductUpgradeTurbo2 = "kProductUpgradeTurbo2";
inline constexpr std::string_view kProductUpgradeTurbo3 = "kProductUpgradeTurbo3";
inline constexpr std::string_view kProductUpgradeTurbo4 = "kProductUpgradeTurbo4";

// Characters (the frogs); stored as the value of kCurrentCharacter.
inline constexpr std::string_view kCharacterType1 = "kCharacterType1";
// The numbers 1 to 11 run in step with the kCreditCharacterType and kProductCharacterType lists. A
// new character needs an entry in each of the three to keep them matched, and its stored text must
// stay distinct from the existing ones.
inline constexpr std::string_view kCharacterType2 = "kCharacterType2";
inline constexpr std::string_view kCharacterType3 = "kCharacterType3";
inline constexpr std::string_view kCharacterType4 = "kCharacterType4";
inline constexpr std::string_view kCharacterType5 = "kCharacterType5";
inline constexpr std::string_view kCharacterType6 = "kCharacterType6";
inline constexpr std::string_view kCharacterType7 = "kCharacterType7";
inline constexpr std::string_view kCharacterType8 = "kCharacterType8";
inline constexpr std::string_view kCharacterType9 = "kCharacterType9";
inline constexpr std::string_view kCharacterType10 = "kCharacterType10";
inline constexpr std::string_view kCharacterType11 = "kCharacterType11";

// Keys of the settings file; stored.
inline constexpr std::string_view kCurrentCharacter = "kCurrentCharacter";
// With a changed text, a value saved earlier under the old key would no longer be found.
inline constexpr std::string_view kFacebookCoinPackKey = "kFacebookCoinPackKey";

// Tongue kinds of the characters.
inline constexpr std::string_view kTongueType1 = "kTongueType1";
// Tongue kinds have their own numbering: there are three of them for eleven characters, so a
// character's number cannot serve as its tongue kind.
inline constexpr std::string_view kTongueType2 = "kTongueType2";
inline constexpr std::string_view kTongueType3 = "kTongueType3";

// Keys of a character's body parts.
inline constexpr std::string_view kCharacterTorso = "kCharacterTorso";
// Eleven parts in all: the torso and five left and right pairs. In kCollisionTable every part but
// the torso takes the "limb" row. The torso's mask is 3672 and a limb's 2648; the difference of
// 1024 is kHighScore, so only the torso can meet the best-distance sensors.
inline constexpr std::string_view kCharacterLeftArm = "kCharacterLeftArm";
inline constexpr std::string_view kCharacterRightArm = "kCharacterRightArm";
inline constexpr std::string_view kCharacterLeftHand = "kCharacterLeftHand";
inline constexpr std::string_view kCharacterRightHand = "kCharacterRightHand";
inline constexpr std::string_view kCharacterLeftThigh = "kCharacterLeftThigh";
inline constexpr std::string_view kCharacterRightThigh = "kCharacterRightThigh";
inline constexpr std::string_view kCharacterLeftCalf = "kCharacterLeftCalf";
inline constexpr std::string_view kCharacterRightCalf = "kCharacterRightCalf";
inline constexpr std::string_view kCharacterLeftFoot = "kCharacterLeftFoot";
inline constexpr std::string_view kCharacterRightFoot = "kCharacterRightFoot";

// Collectible kinds, their sprite sequences and the emitter of each kind's collect burst.
inline constexpr std::string_view kCollectibleType1 = "kCollectibleType1";
// GameConfiguration::create files power-up durations under types 1, 2 and 7 (bubble, turbo,
// magnet). Types 3 to 6 have no entry in that map, so a lookup must allow for a missing duration.
// Renumbering a kind would move a duration to another collectible.
inline constexpr std::string_view kCollectibleType2 = "kCollectibleType2";
inline constexpr std::string_view kCollectibleType3 = "kCollectibleType3";
inline constexpr std::string_view kCollectibleType4 = "kCollectibleType4";
inline constexpr std::string_view kCollectibleType5 = "kCollectibleType5";
inline constexpr std::string_view kCollectibleType6 = "kCollectibleType6";
inline constexpr std::string_view kCollectibleType7 = "kCollectibleType7";
// The sequence names carry no type number: the same two names serve for whichever kind is shown.
inline constexpr std::string_view kCollectibleSequenceIdle = "kCollectibleSequenceIdle";
inline constexpr std::string_view kCollectibleSequenceLoop = "kCollectibleSequenceLoop";
// Numbered like the kinds, so kCollectibleType7 goes with kCollectEmitterType7. The beginnings
// differ ("kCollectible" against "kCollectEmitter"), so an emitter's name is not the kind's name
// with something appended. A new kind needs its emitter added here as well.
inline constexpr std::string_view kCollectEmitterType1 = "kCollectEmitterType1";
inline constexpr std::string_view kCollectEmitterType2 = "kCollectEmitterType2";
inline constexpr std::string_view kCollectEmitterType3 = "kCollectEmitterType3";
inline constexpr std::string_view kCollectEmitterType4 = "kCollectEmitterType4";
inline constexpr std::string_view kCollectEmitterType5 = "kCollectEmitterType5";
inline constexpr std::string_view kCollectEmitterType6 = "kCollectEmitterType6";
inline constexpr std::string_view kCollectEmitterType7 = "kCollectEmitterType7";

// Anchor colour codes; kSpecialColor1 is also a mission condition.
inline constexpr std::string_view kColor1 = "kColor1";
// "kColor1" is also the beginning of "kColor10", "kColor11" and "kColor12", so colour codes have
// to be compared whole.
inline constexpr std::string_view kColor2 = "kColor2";
inline constexpr std::string_view kColor3 = "kColor3";
inline constexpr std::string_view kColor4 = "kColor4";
inline constexpr std::string_view kColor5 = "kColor5";
inline constexpr std::string_view kColor6 = "kColor6";
inline constexpr std::string_view kColor7 = "kColor7";
inline constexpr std::string_view kColor8 = "kColor8";
inline constexpr std::string_view kColor9 = "kColor9";
inline constexpr std::string_view kColor10 = "kColor10";
inline constexpr std::string_view kColor11 = "kColor11";
inline constexpr std::string_view kColor12 = "kColor12";
// Stands outside the numbering: a loop that builds the names kColor1 to kColor12 never yields it.
inline constexpr std::string_view kSpecialColor1 = "kSpecialColor1";

// Obstacle kinds named by the pattern data, and their sprite sequences.
inline constexpr std::string_view kObstacleTypeAttach = "kObstacleTypeAttach";
// The numbered names are separate values from the plain kObstacleTypeAttach, and an equality test
// against the plain name does not match them. The plain name is the beginning of all nine, so a
// test by prefix covers the family. Cannons and trampolines are named the same way, with two and
// one numbered types.
inline constexpr std::string_view kObstacleTypeAttach1 = "kObstacleTypeAttach1";
inline constexpr std::string_view kObstacleTypeAttach2 = "kObstacleTypeAttach2";
inline constexpr std::string_view kObstacleTypeAttach3 = "kObstacleTypeAttach3";
inline constexpr std::string_view kObstacleTypeAttach4 = "kObstacleTypeAttach4";
inline constexpr std::string_view kObstacleTypeAttach5 = "kObstacleTypeAttach5";
inline constexpr std::string_view kObstacleTypeAttach6 = "kObstacleTypeAttach6";
inline constexpr std::string_view kObstacleTypeAttach7 = "kObstacleTypeAttach7";
inline constexpr std::string_view kObstacleTypeAttach8 = "kObstacleTypeAttach8";
inline constexpr std::string_view kObstacleTypeAttach9 = "kObstacleTypeAttach9";
inline constexpr std::string_view kObstacleTypeCannon = "kObstacleTypeCannon";
inline constexpr std::string_view kObstacleTypeCannon1 = "kObstacleTypeCannon1";
inline constexpr std::string_view kObstacleTypeCannon2 = "kObstacleTypeCannon2";
inline constexpr std::string_view kObstacleTypeTrampoline = "kObstacleTypeTrampoline";
inline constexpr std::string_view kObstacleTypeTrampoline1 = "kObstacleTypeTrampoline1";
// The one obstacle type without numbered variants.
inline constexpr std::string_view kObstacleTypeBoundingBox = "kObstacleTypeBoundingBox";
inline constexpr std::string_view kCannonIdleSequence = "kCannonIdleSequence";
inline constexpr std::string_view kCannonLoadSequence = "kCannonLoadSequence";
inline constexpr std::string_view kCannonShootSequence = "kCannonShootSequence";
inline constexpr std::string_view kTrampolineIdleSequence = "kTrampolineIdleSequence";
inline constexpr std::string_view kTrampolineBounceSequence = "kTrampolineBounceSequence";

// Body identifiers compared in collision handlers.
inline constexpr std::string_view kBubbleBodyId = "kBubbleBodyId";
// A category bit cannot replace these identifiers in a handler: in kCollisionTable the bubble and
// the lily pad both carry kBounce, so only an identifier tells the two apart.
inline constexpr std::string_view kCollectibleBodyId = "kCollectibleBodyId";
inline constexpr std::string_view kWaterBodyId = "kWaterBodyId";
inline constexpr std::string_view kHighScoreSensorBodyId = "kHighScoreSensorBodyId";
// One identifier stands for a whole obstacle family: the nine attach types have no body
// identifiers of their own. These names begin with "kObstacles", the types with "kObstacleType",
// so neither can be built from the other by a suffix.
inline constexpr std::string_view kObstaclesAttachBodyId = "kObstaclesAttachBodyId";
inline constexpr std::string_view kObstaclesCannonBodyId = "kObstaclesCannonBodyId";
inline constexpr std::string_view kObstaclesTrampolineBodyId = "kObstaclesTrampolineBodyId";

// The high-score category and the leaderboard key.
inline constexpr std::string_view kHighScoreCategory = "kHighScoreCategory";
// Not interchangeable with kHighScoreCategory, which is the one GameConfiguration::create copies
// into the run record.
inline constexpr std::string_view kLeaderboardHighScores = "kLeaderboardHighScores";

// Notifications between the run, its overlays and the shop.
inline constexpr std::string_view kGameNotification = "kGameNotification";
// Sender and listener meet only through equal text. Using the constant on both sides turns a
// misspelling into a compile error; a misspelt literal would compile and never match.
inline constexpr std::string_view kPauseNotification = "kPauseNotification";
inline constexpr std::string_view kResumeNotification = "kResumeNotification";
inline constexpr std::string_view kRestartNotification = "kRestartNotification";
inline constexpr std::string_view kExitGameNotification = "kExitGameNotification";
inline constexpr std::string_view kContinueGameNotification = "kContinueGameNotification";
// Ends every entity of a run (entities listen for it).
inline constexpr std::string_view kGameOverNotification = "kGameOverNotification";
inline constexpr std::string_view kDidBuyFacebookProductNotification = "kDidBuyFacebookProductNotification";

// A weighted entry of a collectible distribution.
struct CollectibleChance {
    // A view, not a copy: the text it points to must outlive the entry. The constants above are
    // literals, which last for the whole program.
    std::string_view collectibleType;
    // A weight and not a percentage: an entry's share is its freq over the sum of its list.
    // Weights 3 and 1 give 3/4 and 1/4; adding an entry of weight 4 lowers the first to 3/8.
    int freq;
};
// Distributions from which pattern items draw a collectible.
const std::vector<CollectibleChance>& kCollectibleDistribution1();
// Returned by const reference, so callers share one list and cannot change it; binding the result
// to a plain auto copies the vector.
const std::vector<CollectibleChance>& kCollectibleDistribution2();

// The mission reward record.
struct Reward {
    // Kept as a view, so a reward built from a temporary string would be left pointing at freed
    // text.
    std::string_view credit;
    int quantity;
    // A slashed file path with its extension, not a dotted module path.
    std::string_view image;
};
// Filled by position, so reordering the members of Reward changes what these values mean. The
// image repeats the text of generalResourcesFolder; if that folder moves, this path must be
// changed too.
inline constexpr Reward kReward1{kCreditCoins, 100, "assets/General/coin.png"};

// Every named constant that identifies something with its name, for checks
// of the naming rule.
struct NamedConstant {
    // The identifier as written in the source; the naming rule holds for an entry when this equals
    // value.
    std::string_view name;
    // What the constant really contains. Paths such as screensPath ("Screens.") differ from their
    // names by design and fall outside the rule.
    std::string_view value;
};
// The language does not enumerate constants by itself, so a check that walks this list covers a
// new constant only once it has an entry here.
const std::vector<NamedConstant>& allNamedConstants();

}  // namespace pv
