// Tests of the game's named constants and its scene and asset paths.
#include "pondvault/config/Constants.h"

#include <gtest/gtest.h>

namespace {

TEST(Constants, NamesThatIdentifySomethingAreTheirOwnText) {
    ASSERT_GT(pv::allNamedConstants().size(), 150u);
    for (const auto& constant : pv::allNamedConstants()) EXPECT_EQ(constant.name, constant.value);
    EXPECT_EQ(pv::gameOverScreenVeskFile, "Screens.ScreenGameOver.ScreenGameOver");
    EXPECT_EQ(pv::tabShopScreenVeskFile, "Screens.ScreenShop.ScreenTabShop");
    EXPECT_EQ(pv::buffsScreenResourcesFolder, "assets/ScreenBuffs/");
}

}  // namespace
