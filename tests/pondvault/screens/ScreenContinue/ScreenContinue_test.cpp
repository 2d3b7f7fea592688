// Tests of the revive overlay, shown over home on its own: paying the price
// exactly, the pack offered one token short and the countdown going on from
// where it stood, six quick touches, and the countdown running out.
#include "pondvault/screens/ScreenContinue/ScreenContinue.h"

#include "../ScreensWorld.h"
#include "vlplinthlibrary/economy/VLCredits.h"

namespace {

struct Revive {
    explicit Revive(double tokens, long price = 2) {
        world.start();
        world.context.get<vl::VLCredits>().setCredits(std::string(pv::kCreditTokens), tokens);
        world.context.get<vl::VLNotification>().registerListener(
            pv::kContinueGameNotification,
            [this](vl::VLNotification&, const nlohmann::json& info) { answers.push_back(info.value("continue", false)); });
        const nlohmann::json params{{"tokens", price}};
        platform::OverlayOptions options;
        options.effect = "fade";
        options.time = 200;
        options.isModal = true;
        options.params = &params;
        world.scenes.showOverlay(std::string(pv::continueScreenVeskFile), options);
        world.runtime.advance(200 + 300 + 20);  // shown and opened
    }
    pv::ScreenContinue* overlay() { return world.screen<pv::ScreenContinue>(pv::continueScreenVeskFile); }
    double tokens() { return world.context.get<vl::VLCredits>().getCredits(std::string(pv::kCreditTokens)); }
    std::vector<bool> answers;  // outlives the world's listeners
    screens::World world;
};

}  // namespace

TEST(ScreenContinue, ExactlyThePricePaysAndRevivesOnce) {
    Revive revive(2);
    revive.world.press("btResume");
    EXPECT_DOUBLE_EQ(revive.tokens(), 0) << "paid before the overlay closes";
    revive.world.settle(2000);
    EXPECT_EQ(revive.answers, std::vector<bool>{true});
    EXPECT_TRUE(revive.world.overlay().empty());
}

TEST(ScreenContinue, OneTokenShortOffersThePackAndCountsOnFromWhereItStood) {
    Revive revive(1);
    revive.world.runtime.advance(2000);  // 6 -> 4
    ASSERT_EQ(revive.overlay()->countdownNumber(), 4);
    revive.world.press("btResume");  // the headless offer answers Later
    revive.world.runtime.advance(300);
    const auto& shown = revive.world.native.alerts().shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().message, "Not enough tokens. Would you like to buy a pack of 500 tokens?");
    EXPECT_EQ(revive.overlay()->countdownNumber(), 4);
    revive.world.runtime.advance(1000);
    EXPECT_EQ(revive.overlay()->countdownNumber(), 3) << "counts on, not from 6";
    EXPECT_DOUBLE_EQ(revive.tokens(), 1);
    EXPECT_TRUE(revive.answers.empty());
}

TEST(ScreenContinue, SixQuickTouchesOrSixSecondsFinishTheRunAndTakeNothing) {
    for (bool touches : {true, false}) {
        Revive revive(5);
        if (touches) {
            for (int i = 0; i < 6; ++i) revive.world.touch(40, 300);
            EXPECT_EQ(revive.overlay()->countdownNumber(), 0);
        } else {
            revive.world.runtime.advance(5900);
            EXPECT_EQ(revive.overlay()->countdownNumber(), 1);
            EXPECT_TRUE(revive.answers.empty());
            revive.world.runtime.advance(200);
        }
        revive.world.settle(1500);
        EXPECT_EQ(revive.answers, std::vector<bool>{false});
        EXPECT_DOUBLE_EQ(revive.tokens(), 5);
        revive.world.touch(40, 300);  // nothing is left to act twice
        EXPECT_EQ(revive.answers.size(), 1u);
    }
}
