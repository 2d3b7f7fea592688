// Tests of upgradables: levels bought through the shop with credits.
#include <gtest/gtest.h>

#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/economy/VLUpgradables.h"

namespace {

using nlohmann::json;

class VLUpgradables : public economytest::EconomyFixture {
protected:
    // Loads the shop module before any test body creates an upgradable, since the levels are
    // bought through it.
    void SetUp() override { require("vlplinthlibrary.VLShop"); }
    // Three levels whose speed equals their price, so the info shows which level it came from:
    // level 2 costs 100 coins and has speed 100. Level 1 is the starting point and costs 0.
    vl::UpgradableConfig perLevel() {
        vl::UpgradableConfig config;
        for (int price : {0, 100, 200}) config.levels.push_back({json{{"coins", {{"kCreditCoins", price}}}}, json{{"speed", price}}});
        return config;
    }
};

TEST_F(VLUpgradables, EachCreditsUpgradeRaisesTheLevelAndIsAnnounced) {
    auto rocket = vl::Upgradable::create(context(), "rocket", perLevel());
    int upgrades = 0;
    get<vl::VLNotification>().registerListener(vl::kVLUpgradableDidUpgradeNotification, [&](vl::VLNotification&, const json& p) {
        EXPECT_EQ(p["name"], "rocket");
        // The payload carries only the name; a listener that needs the object asks for it while
        // the announcement is running.
        EXPECT_EQ(get<vl::VLUpgradableAnnouncements>().announced(), rocket) << "the upgradable itself";
        // On the first call upgrades is still 0 and the level is already 2; on the second they are
        // 1 and 3.
        EXPECT_EQ(rocket->getLevel(), 2 + upgrades) << "counted before the announcement";
        ++upgrades;
    });
    // Exactly the 100 and 200 of the two upgrades, so any double charge would make the second one
    // fail.
    get<vl::VLCredits>().setCredits("kCreditCoins", 300);
    EXPECT_EQ(rocket->getLevel(), 1);
    EXPECT_EQ(rocket->getNextLevelPrice("coins"), json({{"kCreditCoins", 100}}));
    EXPECT_TRUE(rocket->canUpgradeWithCurrency("coins"));
    EXPECT_TRUE(rocket->upgrade("coins"));
    EXPECT_TRUE(rocket->upgrade("coins"));
    EXPECT_EQ(rocket->getLevel(), 3);
    EXPECT_EQ(upgrades, 2);
    EXPECT_EQ(get<vl::VLCredits>().getCredits("kCreditCoins"), 0) << "100, then 200";
    EXPECT_FALSE(rocket->canUpgradeWithCurrency("coins"));
    EXPECT_FALSE(rocket->upgrade("coins"));
    // Level 3 is the last, so there is no next level to describe or price; both calls return
    // empty, while getLevelInfo() still describes level 3.
    EXPECT_FALSE(rocket->getNextLevelInfo());
    EXPECT_FALSE(rocket->getNextLevelPrice("coins"));
    EXPECT_EQ(rocket->getLevelInfo(), json({{"speed", 200}}));
    rocket->resetLevel();
    EXPECT_EQ(rocket->getLevel(), 1);

    get<vl::VLShop>().buy(get<vl::VLProducts>().getProduct("kProductBuff3"));  // another product: silence
    EXPECT_EQ(upgrades, 2);
}

TEST_F(VLUpgradables, OnePriceForEveryLevelAndAMissingCurrency) {
    vl::UpgradableConfig config = perLevel();
    // A price set here takes the place of the prices in the levels: 3 tokens buy level 2 as well
    // as level 3, and the coin prices from perLevel() no longer count.
    config.chargeCredits = {{"tokens", {{"kCreditTokens", 3}}}};
    auto shield = vl::Upgradable::create(context(), "shield", config);
    EXPECT_EQ(shield->getPriceForLevel(2, "tokens"), shield->getPriceForLevel(3, "tokens"));
    EXPECT_FALSE(shield->getPriceForLevel(2, "coins"));
    // More than any level's coin price, so the refusal can only come from the missing price.
    get<vl::VLCredits>().setCredits("kCreditCoins", 1000);
    EXPECT_FALSE(shield->canUpgradeWithCurrency("coins")) << "no price: unaffordable";
}

}  // namespace
