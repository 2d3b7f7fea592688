// Tests of the game's upgradable items: levels read off the products owned.
#include <gtest/gtest.h>

#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLUpgradableItems.h"

namespace {

class VLUpgradableItems : public economytest::EconomyFixture {
protected:
    vl::VLUpgradableItems& items() { return *require("vlplinthlibrary.VLUpgradableItems").as<vl::VLUpgradableItems>(); }
    // The product is dereferenced without a test, so the name must be one the game's products
    // know.
    void own(const std::string& product) {
        get<vl::VLProducts>().buyProduct(*get<vl::VLProducts>().getProduct(product), true);
    }
    // Takes the first half of the (current level, highest level) pair. The result is dereferenced
    // unchecked, so the item must exist.
    int level(const char* item) { return items().getCurrentLevelForItem(items().item(item))->first; }
};

TEST_F(VLUpgradableItems, ANewPlayerIsAtTheFirstLevelOfEveryItem) {
    ASSERT_EQ(items().items().size(), 3u);
    for (const auto& item : items().items()) {
        // Owning nothing still counts as level 1 of 4; levels start at 1, not 0.
        EXPECT_EQ(items().getCurrentLevelForItem(item), std::make_pair(1, 4)) << item->name;
        EXPECT_NE(items().getItem(item)->entry["description"], "Upgrade maxed out.");
    }
    EXPECT_EQ(items().getItem(items().item("kUpgradableItemMagnet"))->entry["description"],
              "Upgrade to extend the duration of the magnet effect.");
}

TEST_F(VLUpgradableItems, LevelsFollowTheProductsOwned) {
    own("kProductUpgradeBubble1");
    EXPECT_EQ(level("kUpgradableItemBubble"), 2);
    own("kProductUpgradeMagnet2");  // sold by no level
    EXPECT_EQ(level("kUpgradableItemMagnet"), 1);
    own("kProductUpgradeMagnet3");
    // Level 3 is reached without the product of level 2: the first magnet upgrade was never
    // bought. The level therefore follows the highest one whose product is owned, not the number
    // of products.
    EXPECT_EQ(level("kUpgradableItemMagnet"), 3);
    for (const char* p : {"kProductUpgradeTurbo1", "kProductUpgradeTurbo2", "kProductUpgradeTurbo3"}) own(p);
    EXPECT_EQ(items().getItem(items().item("kUpgradableItemTurbo"))->entry["description"], "Upgrade maxed out.");
    for (const char* p : {"kProductUpgradeBubble2", "kProductUpgradeBubble3"}) own(p);
    auto bubble = items().getItem(items().item("kUpgradableItemBubble"));
    // Each item brings its own closing text, compared exactly: the bubble's has no full stop, the
    // turbo's has one.
    EXPECT_EQ(bubble->entry["description"], "Upgrade maxed out");
    EXPECT_EQ(bubble->currentLevel, 4);
    EXPECT_EQ(bubble->maxLevel, 4);
}

TEST_F(VLUpgradableItems, ALevelIsACopyOfItsEntry) {
    // Levels are asked for from 1 but stored from 0, so level 2 is levels[1]. Changing the title
    // of the returned level must leave that stored entry alone, or one caller's edit would show up
    // for all later ones.
    auto magnet = items().item("kUpgradableItemMagnet");
    auto second = items().getItemLevel(magnet, 2);
    second->entry["title"] = "changed";
    EXPECT_EQ(magnet->levels[1]["title"], "Magnet Bug");
    EXPECT_EQ(second->currentLevel, 2);
    // The entry is copied, but the link back is to the same item object.
    EXPECT_EQ(second->item, magnet);
    // Both a level past the fourth and a null item give an empty result instead of an error.
    EXPECT_FALSE(items().getItemLevel(magnet, 5));
    EXPECT_FALSE(items().getItem(nullptr));
}

}  // namespace
