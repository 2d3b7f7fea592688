// CratesManager: the crates' stock, refill check and level ladder.
#include "pondvault/screens/CratesManager.h"

#include <array>
#include <cmath>
#include <optional>

#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLTimer.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/old/VLTrialsManagerV1.h"
#include "vlplinthlibrary/progression/VLGameLevelsManager.h"

namespace pv {

using nlohmann::json;

namespace {

// Sizes every per-level array below. Inside this file levels are indices 0 to 6, while the
// ladder's names and its starting level count from 1.
constexpr int kLevels = kMaxNumberOfCratesManagerLevel;
// The weight 0 doubles as the mark for "not in this level", so lootOf drops such an entry instead
// of listing it with no chance.
constexpr int kAbsent = 0;  // a level without the item

// One prize and its chance at each level. The weights are indexed from 0, so weights[0] belongs to
// level 1.
struct LootRow {
    const char* name;
    const char* image;
    std::string_view credit;
    std::array<int, kLevels> weights;  // level 1 to 7
};

// Each level from 2 on adds one weapon; coins keep 5 and "Nothing" shrinks.
const std::array<LootRow, 8> kLoot{{
    {"Maria", "opencrate_item_maria", kCreditWeaponMaria, {85, 44, 29, 20, 15, 12, 10}},
    {"Consuelo", "opencrate_item_consuelo", kCreditWeaponConsuelo, {kAbsent, 43, 30, 20, 16, 13, 11}},
    {"Lupita", "opencrate_item_lupita", kCreditWeaponLupita, {kAbsent, kAbsent, 30, 21, 16, 13, 11}},
    {"Carmen", "opencrate_item_carmen", kCreditWeaponCarmen, {kAbsent, kAbsent, kAbsent, 30, 16, 13, 11}},
    {"Constanza", "opencrate_item_constanza", kCreditWeaponConstanza, {kAbsent, kAbsent, kAbsent, kAbsent, 30, 13, 11}},
    {"Rosario", "opencrate_item_rosario", kCreditWeaponRosario, {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 30, 11}},
    {"Dolores", "opencrate_item_dolores", kCreditWeaponDolores,
     {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, 30}},
    {"Coins", "opencrate_item_coins", kCreditCoins, {5, 5, 5, 5, 5, 5, 5}},
}};
// The chance of winning nothing, which fills each level up to 100: level 1 has 85 + 5 + 10, level
// 4 has 20 + 20 + 21 + 30 + 5 + 4, and level 7 reaches 100 from its items alone. Changing a weight
// in kLoot means rebalancing that level's column, here or there, to keep the weights readable as
// percentages.
constexpr std::array<int, kLevels> kNothingWeights{10, 8, 6, 4, 2, 1, kAbsent};
constexpr int kCoinsQuantity = 300;

// What leaving a level costs and brings, indexed by the level being left.
struct LevelUpgrade {
    std::string_view product;
    const char* text;  // the item the next level adds
};
// Must stay in step with kLoot: the text at index i names the weapon whose first weight stands at
// index i + 1. Index 0 says Consuelo, whose weights start at 43 in the second column.
const std::array<LevelUpgrade, kLevels> kUpgrades{{
    {kProductCrateLevelUp1, "Consuelo"},
    {kProductCrateLevelUp2, "Lupita"},
    {kProductCrateLevelUp3, "Carmen"},
    {kProductCrateLevelUp4, "Constanza"},
    {kProductCrateLevelUp5, "Rosario"},
    {kProductCrateLevelUp6, "Dolores"},
    {kProductCrateLevelUp6, ""},  // the last level has nothing to add
}};

// Builds the item list of one level. The index is not checked, so it must lie in 0 to kLevels - 1,
// as the loop in levelRecords ensures.
json lootOf(int level) {
    json items = json::array();
    for (const LootRow& row : kLoot) {
        const int weight = row.weights[level];
        if (weight == kAbsent) continue;
        const bool coins = row.credit == kCreditCoins;
        // Only the first level spells out the amount in the name. The text is a literal, so a
        // change of kCoinsQuantity has to be repeated here.
        const std::string name = coins && level == 0 ? "300 Coins" : row.name;
        items.push_back({{"name", name},
                         {"image", row.image},
                         {"probability", weight},
                         {"quantity", coins ? kCoinsQuantity : 1},
                         {"credit", std::string(row.credit)}});
    }
    // This entry has neither image, quantity nor credit, so code that reads the loot must not
    // expect those fields in every item.
    if (kNothingWeights[level] != kAbsent) items.push_back({{"name", "Nothing"}, {"probability", kNothingWeights[level]}});
    return items;
}

// The module name is appended directly to this prefix, so a configured path has to end with its
// own separator, as the fallback does.
std::string libPath(vl::Context& context) {
    const auto* root = context.find<vl::VLConfigRoot>();
    return root ? root->configVL.libPath : "vlplinthlibrary.";
}

}  // namespace

json CratesManager::levelRecords() {
    json levels = json::array();
    for (int level = 0; level < kLevels; ++level) {
        levels.push_back({{"items", lootOf(level)},
                          {"upgradeProduct", std::string(kUpgrades[level].product)},
                          {"upgradeText", kUpgrades[level].text},
                          {"name", "level" + std::to_string(level + 1)},
                          {"locked", level != 0}});
    }
    return levels;
}

CratesManager::CratesManager(vl::Context& context) : context_(context) {}

CratesManager::~CratesManager() {
    // The timer's callback holds a bare this, and the library's cancel-all does not reach the
    // timer, so it must be cancelled here.
    if (checkTimer_) checkTimer_->cancel();
}

void CratesManager::init() {
    // The ladder is created last in this method, so its presence shows that an earlier call got
    // through. A second call would otherwise start another timer.
    if (levels_) return;
    counter_ = context_.get<vl::VLRequire>().require<vl::VLTrialsManagerV1>(libPath(context_) + "VLTrialsManager-v1");
    if (counter_) counter_->init({std::string(kCreditCrates), 1, kMaxCrates, kReplenishCrateTime});
    // Untracked: the library's cancel-all of timers never stops the refill.
    checkTimer_ = context_.get<vl::VLTimer>().performWithDelay(
        kCheckIntervalMs, [this](const vl::TimerFiring&) { check(); }, 0, false);
    vl::VLGameLevelsParams ladder;
    ladder.key = kLevelsKey;
    ladder.initialLevel = 1;
    ladder.levels = levelRecords();
    levels_ = std::make_unique<vl::VLGameLevelsManager>(context_, std::move(ladder));
}

// The refill runs before the posts, so both carry the values after it. Without a counter the time
// posted is 0 and the stock is still reported.
void CratesManager::check() {
    if (counter_) counter_->check();
    auto& center = context_.get<vl::VLNotification>();
    center.notify(kTimeToUpdateCrateNotification, timeToUpdate());
    center.notify(kNumberOfCratesNotification, numberOfCrates());
}

// The stock is not stored in this class; each call reads the credit, so changes made elsewhere
// show up too.
int CratesManager::numberOfCrates() const {
    return static_cast<int>(context_.get<vl::VLCredits>().getCredits(std::string(kCreditCrates)));
}

bool CratesManager::consumeACrate() {
    if (numberOfCrates() < 1) return false;
    context_.get<vl::VLCredits>().removeCredits(std::string(kCreditCrates), 1);
    // Posted at once, so listeners need not wait for the next timed check.
    context_.get<vl::VLNotification>().notify(kNumberOfCratesNotification, numberOfCrates());
    return true;
}

// The answer is also 0 when the counter module could not be loaded, so 0 alone does not prove that
// a crate is due.
double CratesManager::timeToUpdate() const { return counter_ ? counter_->timeToUpdate() : 0; }

double CratesManager::timeToMaxCrates() const { return counter_ ? counter_->timeToFullTrials() : 0; }

// Falls back to 1, the first level, before init, when the ladder has no level to give, or when the
// record has no index.
int CratesManager::currentLevelIndex() const {
    const std::optional<json> level = levels_ ? levels_->getLevel() : std::nullopt;
    return level ? level->value("index", 1) : 1;
}

json CratesManager::currentLevel() const {
    const std::optional<json> level = levels_ ? levels_->getLevel() : std::nullopt;
    return level ? *level : json();
}

std::string CratesManager::levelUpText() const { return currentLevel().value("upgradeText", ""); }

void CratesManager::levelUp() {
    if (levels_) levels_->goToNextLevel(true);
}

void registerCratesManager(vl::VLModuleRegistry& registry) {
    registry.add(CratesManager::kModuleName, [](vl::ModuleLoad& load) {
        vl::Module module = vl::serviceModule<CratesManager>(load.context);
        // Runs init before the module is handed out, so whoever loads it gets crates whose timer
        // and ladder are already set up.
        module.as<CratesManager>()->init();
        return module;
    });
}

}  // namespace pv
