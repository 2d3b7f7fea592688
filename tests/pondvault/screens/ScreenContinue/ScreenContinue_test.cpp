// Tests of the revive overlay, shown over home on its own: paying the price
// exactly, the pack offered one token short and the countdown going on from
// where it stood, six quick touches, and the countdown running out.
#include "pondvault/screens/ScreenContinue/ScreenContinue.h"

#include "../ScreensWorld.h"
#include "platform/display/Shapes.h"
#include "platform/display/SoftwareRenderer.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace {

// Brings up the revive overlay with a chosen balance and price and records what it answers. With
// the default price of 2, Revive(2) can pay exactly, Revive(1) is one token short and Revive(5)
// has plenty.
struct Revive {
    explicit Revive(double tokens, long price = 2) {
        world.start();
        world.context.get<vl::VLCredits>().setCredits(std::string(pv::kCreditTokens), tokens);
        // Registered before the overlay is shown, so no answer is missed. A post without
        // "continue" is recorded as false.
        world.context.get<vl::VLNotification>().registerListener(
            pv::kContinueGameNotification,
            [this](vl::VLNotification&, const nlohmann::json& info) { answers.push_back(info.value("continue", false)); });
        // The options keep only a pointer to params, so it must stay in scope while the overlay is
        // built; it lives to the end of the constructor, past the advance below.
        const nlohmann::json params{{"tokens", price}};
        platform::OverlayOptions options;
        options.effect = "fade";
        options.time = 200;
        options.isModal = true;
        options.params = &params;
        world.scenes.showOverlay(std::string(pv::continueScreenVeskFile), options);
        // 200 ms is the fade set above, 300 ms the opening, and 20 ms spare.
        world.runtime.advance(200 + 300 + 20);  // shown and opened
    }
    pv::ScreenContinue* overlay() { return world.screen<pv::ScreenContinue>(pv::continueScreenVeskFile); }
    double tokens() { return world.context.get<vl::VLCredits>().getCredits(std::string(pv::kCreditTokens)); }
    // Members are destroyed in reverse order, so this must stay declared above world: the listener
    // captures this and writes here.
    std::vector<bool> answers;  // outlives the world's listeners
    screens::World world;
};

}  // namespace

TEST(ScreenContinue, ExactlyThePricePaysAndRevivesOnce) {
    Revive revive(2);
    revive.world.press("btResume");
    EXPECT_DOUBLE_EQ(revive.tokens(), 0) << "paid before the overlay closes";
    revive.world.settle(2000);
    // The whole list is compared, so a second answer would fail as surely as a refusal.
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
    // One more second takes 4 to 3; a countdown begun afresh would still stand at 5 or 6.
    EXPECT_EQ(revive.overlay()->countdownNumber(), 3) << "counts on, not from 6";
    EXPECT_DOUBLE_EQ(revive.tokens(), 1);
    // Declining the pack answers nothing: the run is neither revived nor ended yet.
    EXPECT_TRUE(revive.answers.empty());
}

TEST(ScreenContinue, SixQuickTouchesOrSixSecondsFinishTheRunAndTakeNothing) {
    for (bool touches : {true, false}) {
        Revive revive(5);
        if (touches) {
            // A touch takes one off the countdown, so six bring 6 to 0 without any time being
            // advanced here.
            for (int i = 0; i < 6; ++i) revive.world.touch(40, 300);
            EXPECT_EQ(revive.overlay()->countdownNumber(), 0);
        } else {
            // Just short of six seconds: five are counted off and 1 is left. The 200 ms after the
            // checks carry the time to 6100 ms, past the last count.
            revive.world.runtime.advance(5900);
            EXPECT_EQ(revive.overlay()->countdownNumber(), 1);
            EXPECT_TRUE(revive.answers.empty());
            revive.world.runtime.advance(200);
        }
        revive.world.settle(1500);
        EXPECT_EQ(revive.answers, std::vector<bool>{false});
        // Five tokens would have covered the price of 2, so an unchanged balance shows that
        // running out never pays.
        EXPECT_DOUBLE_EQ(revive.tokens(), 5);
        revive.world.touch(40, 300);  // nothing is left to act twice
        EXPECT_EQ(revive.answers.size(), 1u);
    }
}

// The price is in tokens: its holder shows a token and no coin. Drawn alone
// over black, the holder has token purple in it and nothing of the coin's gold.
TEST(ScreenContinue, ThePriceHolderShowsTheTokenItCounts) {
    screens::World world;
    world.start();
    auto& top = *world.display.topLayer();
    // Larger than the screen and inserted before the holder, so it lies behind it and no
    // background colour reaches the counts.
    auto black = world.display.newRect(&top, 240, 160, 2000, 2000);
    black->setFillColor(platform::Color{0, 0, 0, 1});
    nlohmann::json params{{"style", 7}, {"label", "x1"}};
    auto holder = world.context.get<vl::VLStyle>().newHolder(params);
    ASSERT_TRUE(holder);
    holder->setPosition(240, 160);
    top.insert(holder);
    platform::SoftwareRenderer renderer(world.pixelWidth, world.pixelHeight);
    world.display.render(renderer);
    const platform::Bounds box = holder->contentBounds();
    int gold = 0, purple = 0;
    // Bounds are in content units and the renderer is read in pixels, two to a unit: an edge at
    // 10.5 starts at pixel 21.
    for (int y = static_cast<int>(box.yMin * 2); y < static_cast<int>(box.yMax * 2); ++y) {
        for (int x = static_cast<int>(box.xMin * 2); x < static_cast<int>(box.xMax * 2); ++x) {
            const std::uint32_t argb = renderer.pixelAt(x, y);
            const int r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
            // A comparison adds 1 when true, so these count pixels. The two ranges can't overlap,
            // as gold needs blue below 120 and purple above 200, and white falls outside both by
            // its green.
            gold += r > 200 && g > 150 && g < 235 && b < 120;
            purple += r > 130 && r < 210 && g < 130 && b > 200;
        }
    }
    EXPECT_EQ(gold, 0) << "no coin in a price of tokens";
    EXPECT_GT(purple, 100) << "the token";
}
