// Tests of the results screen: the new-best badge, the missions panel's
// marks one after another, the share answers (a cancelled share is an error
// too), the way home, and a full-screen ad over the screen taking the one
// back key that closes it.
#include "pondvault/screens/ScreenGameOver/ScreenGameOver.h"

#include "../ScreensWorld.h"
#include "platform/display/Text.h"
#include "platform/vendors/AdNetworks.h"
#include "vlplinthlibrary/ads/DummyAdViews.h"
#include "pondvault/screens/GameScreen.h"
#include "pondvault/screens/ScreenGameOver/AchievementsDisplay.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"
#include "vlplinthlibrary/core/VLSocialContracts.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace {

struct Results {
    void show(const nlohmann::json& params) {
        platform::SceneOptions options;
        options.params = &params;
        world.scenes.gotoScene(std::string(pv::gameOverScreenVeskFile), options);
    }
    pv::ScreenGameOver* screen() { return world.screen<pv::ScreenGameOver>(pv::gameOverScreenVeskFile); }
    screens::World world;
};

// The social client's wall post, answering as told.
struct ScriptedWall : vl::contract::WallPost {
    nlohmann::json answer;
    nlohmann::json lastRequest;
    void postToWall(const nlohmann::json& request, std::function<void(const nlohmann::json&)> done) override {
        lastRequest = request;
        done(answer);
    }
};

// The ads facade's interstitials, showing a full-screen ad at once when the
// results ask for one, as a ready interstitial is shown.
struct ShowingInterstitials : vl::contract::Interstitials {
    std::function<void()> show;
    void showInterstitialIfNoCredits(const std::string&) override { show(); }
    void ignorePendingInterstitial() override {}
};

}  // namespace

TEST(ScreenGameOver, TheBadgeShowsForAScoreThatReachedTheBest) {
    struct Case {
        nlohmann::json params;
        bool badge;
    };
    const Case cases[] = {
        {{{"score", 900}, {"highScore", 900}}, true},   // a new best, or a tie with the earlier one
        {{{"score", 300}, {"highScore", 500}}, false},  // below the best
        {{{"score", 0}, {"highScore", 0}}, true},       // 0 of 0
        {{{"score", 300}}, true},                       // a missing best counts as 0
        {nullptr, true},                                // nothing at all: 0 is at most 0
    };
    for (const Case& c : cases) EXPECT_EQ(pv::ScreenGameOver::isNewBest(c.params), c.badge) << c.params.dump();
    Results results;
    results.world.start();
    results.show(cases[0].params);
    results.world.settle();
    EXPECT_TRUE(results.screen()->showsNewBest());
}

TEST(ScreenGameOver, CompletedMissionsGetTheirMarksOneAfterAnotherAndLeavingCancelsTheRest) {
    Results results;
    results.world.start();
    auto* missions = results.world.context.find<vl::VLAchievementsManager>();
    ASSERT_NE(missions, nullptr);
    auto current = missions->getCurrentAchievements();
    ASSERT_EQ(current.size(), 3u);
    missions->forceCompleteAchievement(*current[1]);
    missions->forceCompleteAchievement(*current[2]);
    results.show({{"score", 10}});
    results.world.runtime.advance(16);  // entered at once (no effect)
    const auto& cells = results.screen()->missionsPanel()->cells();
    ASSERT_EQ(cells.size(), 3u);
    auto marked = [&] {
        std::vector<bool> shown;
        for (const auto& cell : cells) shown.push_back(cell.completedImage && cell.completedImage->isVisible());
        return shown;
    };
    results.world.runtime.advance(210);
    EXPECT_EQ(marked(), (std::vector<bool>{false, true, false}));
    results.world.runtime.advance(100);
    EXPECT_EQ(marked(), (std::vector<bool>{false, true, true}));
    // Popped in full, the marks stay on their cells, inside the box.
    results.world.runtime.advance(600);
    results.world.savePng("results-missions-done");

    // Leaving before the marks are through stops them with the screen.
    results.world.scenes.gotoScene(std::string(pv::homeScreenVeskFile));
    results.world.runtime.advance(16);
    results.show({{"score", 10}});
    results.world.runtime.advance(150);
    results.world.press("btBack");
    results.world.settle();
    EXPECT_EQ(results.world.scene(), pv::homeScreenVeskFile);
}

// The panel's cells are narrower than the missions screen's: a long title or
// description stays on one line, drawn smaller, and ends before the reward.
TEST(ScreenGameOver, LongMissionTextsStayOnOneLineBeforeTheReward) {
    Results results;
    results.world.start();
    auto mission = [](const char* title, const char* description) {
        return nlohmann::json{{"info",
                               {{"titleLabel", title},
                                {"descriptionLabel", description},
                                {"reward", {{"credit", "kCreditCoins"}, {"quantity", 100}}}}}};
    };
    const nlohmann::json shortOne = mission("Fast food", "Be eaten by one plant.");
    const nlohmann::json longOne = mission("A title long enough to run past the reward of its cell",
                                           "Play a game with a frog other than the first one, then play another.");
    pv::ScreenElements elements(results.world.context, "ScreenGameOver");
    pv::AchievementsDisplayParams params;
    params.achievements = {&shortOne, &longOne};
    params.style = elements.styleSection("achievementsDisplay");
    pv::AchievementsDisplay panel(results.world.context, elements, params);
    auto texts = [](const pv::AchievementsDisplay::Cell& cell) {
        std::vector<std::shared_ptr<platform::Text>> found;
        for (const auto& child : cell.group->children()) {
            if (auto text = std::dynamic_pointer_cast<platform::Text>(child)) found.push_back(text);
        }
        return found;
    };
    const auto shortTexts = texts(panel.cells()[0]), longTexts = texts(panel.cells()[1]);
    ASSERT_GE(shortTexts.size(), 2u);
    ASSERT_GE(longTexts.size(), 2u);
    const platform::Bounds frame = panel.cells()[1].group->children().front()->contentBounds();
    const double rewardLeft = frame.xMax - 46;  // the reward image at scale 0.7, 34 in from the frame's end
    for (int i : {0, 1}) {
        const platform::Bounds drawn = longTexts[i]->contentBounds();
        EXPECT_LE(drawn.xMax, rewardLeft + 0.5) << i;
        EXPECT_LE(drawn.height(), shortTexts[i]->contentBounds().height() + 0.5) << i << ": one line";
        EXPECT_NEAR(drawn.xMin, shortTexts[i]->contentBounds().xMin, 0.5) << i << ": from the same left edge";
    }
}

TEST(ScreenGameOver, AFailedOrCancelledShareEndsInTheErrorAlertAndReport) {
    struct Case {
        bool isError, cancelled;
        const char* message;
    };
    const Case cases[] = {{false, false, "Message posted!"},
                          {true, false, "Error posting message."},
                          {true, true, "Error posting message."}};
    for (const Case& c : cases) {
        Results results;
        auto wall = std::make_shared<ScriptedWall>();
        wall->answer = {{"isError", c.isError}, {"response", "denied"}};
        if (c.cancelled) wall->answer["cancelled"] = true;
        results.world.context.get<vl::VLModuleRegistry>().add(
            "vlplinthlibrary.VLFB", [wall](vl::ModuleLoad&) { return vl::Module::of(wall).with<vl::contract::WallPost>(wall); });
        results.world.start();
        results.show({{"score", 4321}});
        results.world.settle();
        const std::size_t before = results.world.native.alerts().shown().size();
        results.world.press("btFacebook");
        EXPECT_EQ(wall->lastRequest["descriptionOptions"]["score"], 4321);
        const auto& shown = results.world.native.alerts().shown();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().title, pv::ScreenGameOver::kShareTitle);
        EXPECT_EQ(shown.back().message, c.message);
    }
}

TEST(ScreenGameOver, BackAndPlayLeadHomeAndToTheMissions) {
    for (const char* button : {"btBack", "btPlay"}) {
        Results results;
        results.world.start();
        results.show({{"score", 1}});
        results.world.settle();
        results.world.press(button);
        results.world.settle();
        EXPECT_EQ(results.world.scene(), std::string(button) == "btBack" ? pv::homeScreenVeskFile : pv::achievementsScreenVeskFile);
    }
}

// One back key over a full-screen ad closes the ad and nothing else: the
// desktop's stand-in for the networks' SDKs (the ad has the focus, as on a
// phone) and the test network's own view (its close heads the back-key
// chain); the next back key leads home.
TEST(ScreenGameOver, TheBackKeyOverAFullScreenAdOnlyClosesTheAd) {
    for (const bool sdkPanel : {true, false}) {
        SCOPED_TRACE(sdkPanel ? "the SDKs' stand-in" : "the test network's view");
        Results results;
        // Made before the game starts, as the game's own start does.
        platform::vendors::AdNetworks sdk(results.world.runtime, &results.world.display);
        std::shared_ptr<vl::ads::DummyInterstitialView> view;
        auto ads = std::make_shared<ShowingInterstitials>();
        ads->show = [&] {
            if (sdkPanel) {
                sdk.showPanel(platform::vendors::AdPanelKind::Interstitial, "Ad", "GameOverScreen", [](bool) {});
            } else {
                view = vl::ads::DummyInterstitialView::create(results.world.context, "GameOverScreen", [] {});
                view->start();
            }
        };
        results.world.context.get<vl::VLModuleRegistry>().add(
            "vlplinthlibrary.VLAds", [ads](vl::ModuleLoad&) { return vl::Module::of(ads).with<vl::contract::Interstitials>(ads); });
        results.world.start();
        results.show({{"score", 1}});
        results.world.settle();
        const auto adShows = [&] { return sdkPanel ? sdk.isPanelShowing() : view && view->isShowing(); };
        ASSERT_TRUE(adShows());

        results.world.backKey();
        results.world.settle();
        EXPECT_FALSE(adShows());
        EXPECT_EQ(results.world.scene(), pv::gameOverScreenVeskFile);
        results.world.backKey();
        results.world.settle();
        EXPECT_EQ(results.world.scene(), pv::homeScreenVeskFile);
    }
}
