// Tests of the boosts overlay in the started game: shown from the third play
// on, boosts bought with tokens and coins and spent by the run that starts,
// a taken boost kept, the pack offer when tokens are short, and its frames
// at 480 x 320, 568 x 320 and on a tablet.
#include "pondvault/screens/ScreenBuffs/ScreenBuffs.h"

#include <vector>

#include <gtest/gtest.h>

#include "pondvault/screens/PreRunScreensWorld.h"
#include "pondvault/screens/ScreenGame/Game.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace {

// Plays twice, then enters the third run, whose boosts overlay is up.
pv::ScreenBuffs* thirdPlay(prerun::World& world) {
    for (int play = 0; play < 2; ++play) {
        world.visit(pv::gameScreenVeskFile);
        EXPECT_NE(world.scenes.overlayName(), pv::buffsScreenVeskFile) << "play " << play + 1;
        world.visit(pv::achievementsScreenVeskFile);
    }
    world.visit(pv::gameScreenVeskFile);
    EXPECT_EQ(world.scenes.overlayName(), pv::buffsScreenVeskFile);
    return dynamic_cast<pv::ScreenBuffs*>(world.scenes.scene(std::string(pv::buffsScreenVeskFile)).get());
}

bool taken(const pv::ScreenBuffs::Card& card) {
    return card.button->currentState() == vl::VLStateName(true) && card.equipedString->isVisible();
}

TEST(ScreenBuffs, BoostsBoughtOnTheThirdPlayAreSpentByTheRun) {
    prerun::World world;
    world.setCredits(pv::kCreditTokens, 3);
    world.setCredits(pv::kCreditCoins, 250);
    pv::ScreenBuffs* boosts = thirdPlay(world);
    ASSERT_NE(boosts, nullptr);
    ASSERT_EQ(boosts->buffs().size(), 4u);
    for (const auto& card : boosts->buffs()) EXPECT_FALSE(taken(card)) << card.credit;
    ASSERT_TRUE(boosts->buffs()[0].tokenHolder);
    EXPECT_FALSE(boosts->buffs()[0].coinsHolder) << "boost 1 costs tokens only";

    world.tap(*boosts->buffs()[0].button);  // red fireflies, 1 token
    world.tap(*boosts->buffs()[3].button);  // radar, 100 coins
    EXPECT_EQ(world.credits(pv::kCreditTokens), 2);
    EXPECT_EQ(world.credits(pv::kCreditCoins), 150);
    EXPECT_TRUE(taken(boosts->buffs()[0]));
    EXPECT_FALSE(boosts->buffs()[0].tokenHolder->isVisible());
    EXPECT_TRUE(taken(boosts->buffs()[3]));
    EXPECT_FALSE(taken(boosts->buffs()[1]));
    EXPECT_EQ(prerun::textIn(boosts->tokensHolder()), "2");
    EXPECT_EQ(prerun::textIn(boosts->coinsHolder()), "150");

    // A taken boost is neither given back nor bought twice.
    world.tap(*boosts->buffs()[0].button);
    EXPECT_EQ(world.credits(pv::kCreditTokens), 2);
    EXPECT_EQ(world.credits(pv::kCreditBuff1), 1);

    world.png("boosts-taken-480x320");
    world.tap(*boosts->playButton());
    world.tap(*boosts->playButton());  // the first tap's lock takes the second
    world.runtime.advance(1000);
    EXPECT_TRUE(world.scenes.overlayName().empty());
    auto* game = dynamic_cast<pv::ScreenGame*>(world.scenes.scene(std::string(pv::gameScreenVeskFile)).get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->game()->usedBuffs(), (std::vector<std::string>{"kCreditBuff1", "kCreditBuff4"}));
    EXPECT_TRUE(game->game()->radarActive());
    EXPECT_EQ(world.credits(pv::kCreditBuff1), 0);
    EXPECT_EQ(world.credits(pv::kCreditBuff4), 0);
}

TEST(ScreenBuffs, ABoostLeftFromBeforeShowsTakenAndShortTokensOfferThePack) {
    prerun::World world;
    world.setCredits(pv::kCreditTokens, 0);
    world.setCredits(pv::kCreditBuff3, 1);  // bought before the game was closed
    pv::ScreenBuffs* boosts = thirdPlay(world);
    ASSERT_NE(boosts, nullptr);
    EXPECT_TRUE(taken(boosts->buffs()[2]));
    EXPECT_FALSE(boosts->buffs()[2].coinsHolder->isVisible());

    world.native.alerts().scriptClick(1);  // "Later"
    world.tap(*boosts->buffs()[0].button);
    world.runtime.advance(100);
    const auto& shown = world.native.alerts().shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().message, "You don't have enought tokens. Want to buy a pack of 220 tokens?");
    EXPECT_FALSE(taken(boosts->buffs()[0]));
    EXPECT_EQ(world.credits(pv::kCreditBuff1), 0);
}

TEST(ScreenBuffs, TheOverlayFitsNarrowWideAndTabletScreens) {
    struct Case {
        int width, height;
        const char* name;
    };
    for (const Case& c : {Case{960, 640, "boosts-480x320"}, Case{1136, 640, "boosts-568x320"},
                          Case{1024, 768, "boosts-tablet"}}) {
        const char* name = c.name;
        prerun::World world(c.width, c.height);
        world.setCredits(pv::kCreditBuff2, 1);
        pv::ScreenBuffs* boosts = thirdPlay(world);
        ASSERT_NE(boosts, nullptr);
        const vl::ScreenGeometry screen = vl::currentScreenGeometry(world.context);
        std::vector<double> priceBottoms;
        for (const auto& card : boosts->buffs()) {
            const platform::Bounds box = card.group->contentBounds();
            EXPECT_GE(box.xMin, screen.screenLeft) << name;
            EXPECT_LE(box.xMax, screen.screenRight) << name;
            EXPECT_LE(box.yMax, boosts->playButton()->contentBounds().yMin + 4) << name;
            for (const auto& price : {card.coinsHolder, card.tokenHolder}) {
                if (price && price->isVisible()) priceBottoms.push_back(price->contentBounds().yMax);
            }
        }
        // Token and coin prices alike stand on their cards' faces, on one line.
        ASSERT_EQ(priceBottoms.size(), 3u) << name;
        for (double bottom : priceBottoms) EXPECT_NEAR(bottom, priceBottoms.back(), 0.5) << name;
        world.png(name);
    }
}

// A card text whose style the sheet lacks is left out; the cards still come up.
TEST(ScreenBuffs, AMissingStyleLeavesOnlyItsElementOut) {
    prerun::World world;
    vl::VLStyle& style = world.context.get<vl::VLStyle>();
    nlohmann::json sheet = style.defaultStyleSheet().value();
    sheet["text"].erase("44");
    style.configureDefaultStyleSheet(sheet);
    pv::ScreenBuffs* boosts = thirdPlay(world);
    ASSERT_NE(boosts, nullptr);
    EXPECT_EQ(boosts->buffs().size(), 4u);
    EXPECT_NE(boosts->playButton(), nullptr);
}

}  // namespace
